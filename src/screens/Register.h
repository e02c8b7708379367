#pragma once

// Registers the screens around play and the coin economy: win, fail, title, upgrades,
// wallet, debug and pause.
void RegisterScreensTypes();
