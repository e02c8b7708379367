// The "PropViewer" scene: every prop model of assets/propmodels/ side by side, the
// intact look in front (with its parachute or other groups) and, behind it, the same
// prop broken apart in an exploded view: each piece moved out from the prop's centre,
// so the split into pieces reads at a glance.
#pragma once

#include <vector>

class Engine;
class GameObject;

// Registers "PropViewer" with the engine; the app calls it at start-up.
void RegisterPropViewerScene(Engine& engine);
// Builds the scene in the current scene at once (tests and tools). Returns the
// intact props, left to right as the camera sees them.
std::vector<GameObject*> BuildPropViewerScene();
