// Private to the figure builder: adds the physics parts of a figure. Kept apart from
// the render includes because the physics and render headers both declare a global
// `Bounds` and cannot meet in one source file.
#pragma once

#include "platform/core/Math.h"

class GameObject;

namespace FigurePhysics {
void AddBoxCollider(GameObject* g, const Vec3& size, bool isTrigger);
}  // namespace FigurePhysics
