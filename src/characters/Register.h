#pragma once

// Registers the character component and asset types, and their operations.
void RegisterCharacterTypes();
