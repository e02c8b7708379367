#pragma once

// Registers the interface layer's components and their named operations.
void RegisterUiTypes();
