#pragma once

// Registers the navigation component and asset types by name.
void RegisterNavTypes();
