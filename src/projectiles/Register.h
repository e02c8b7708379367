#pragma once

// Registers the missile and its follow camera.
void RegisterProjectileTypes();
