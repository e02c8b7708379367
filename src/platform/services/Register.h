#pragma once

// Registers the services module's component and data-asset types, operations and
// state-dump sections.
void RegisterServicesTypes();
