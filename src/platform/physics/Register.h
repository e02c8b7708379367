#pragma once

// Registers the physics component and asset types by name.
void RegisterPhysicsTypes();
