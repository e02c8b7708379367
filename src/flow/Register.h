#pragma once

// Registers the game-flow component and data-asset types, operations and state-dump
// sections.
void RegisterFlowTypes();
