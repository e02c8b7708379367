#pragma once

// Registers the animation module's component, asset and state-behaviour types and
// the procedural clips.
void RegisterAnimTypes();
