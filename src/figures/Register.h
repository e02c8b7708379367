#pragma once

// Registers the figure asset and voxel-pile component types and the humanoid clips.
void RegisterFigureTypes();
