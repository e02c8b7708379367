#pragma once

// Registers the combat and population HUD components.
void RegisterHudTypes();
