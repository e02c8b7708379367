#pragma once

// Registers the prop components: destructibles, their frozen pieces, throwables,
// supply crates and the thrown-prop warning.
void RegisterPropTypes();
