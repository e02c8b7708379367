#pragma once

// Registers the tween module's component types and operations.
void RegisterTweenTypes();
