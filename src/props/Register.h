#pragma once

// Registers the prop components: destructibles, their frozen pieces, throwables,
// supply crates, the thrown-prop warning and the voxel models that never break (StaticModel).
void RegisterPropTypes();
