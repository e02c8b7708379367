#pragma once

// Registers the aiming components (aim controller, gun, crosshair, scope) and their
// operations.
void RegisterAimingTypes();
