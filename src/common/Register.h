#pragma once

// Registers the interface and scene utilities (fader, buttons, helpers).
void RegisterCommonTypes();
