// Checks every authored file under a folder: each .json is loaded the way the game
// would load it (data assets, templates, scenes, Layers.json) with the types that
// TypeRegistry holds, and every problem is listed with its file and JSON pointer.
#pragma once

#include <ostream>
#include <string>

// Prints the problems (or a line saying all is well) and returns 0 when every file
// loads, 1 when some do not, 2 when `dir` is not a folder.
int ValidateAssets(const std::string& dir, std::ostream& out);
