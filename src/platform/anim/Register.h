#pragma once

// Registers the animation module's component, asset and state-behaviour types.
void RegisterAnimTypes();
