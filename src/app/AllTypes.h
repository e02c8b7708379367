#pragma once

// Registers every component, data-asset type and operation of the engine and the game:
// each engine layer's and each game subsystem's Register function, in layer order. The
// app calls it at start-up; tests and benchmarks that load authored data call it too.
void RegisterAllTypes();
