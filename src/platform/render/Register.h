#pragma once

// Registers the render components and assets by name.
void RegisterRenderTypes();
