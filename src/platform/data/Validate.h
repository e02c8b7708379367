// Checks every authored file under a folder: each .json is loaded the way the game
// would load it (data assets, templates, scenes, Layers.json) with the types that
// TypeRegistry holds, and every problem is listed with its file and JSON pointer.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class AssetDatabase;

// Checks over several files that only the game knows to make (its start scene must
// hold what opens the game): run once every file was checked, they add one line a
// problem, "file: what is wrong".
using ExtraChecks = std::function<void(AssetDatabase& db, std::vector<std::string>& out)>;

// Prints the problems (or a line saying all is well) and returns 0 when every file
// loads, 1 when some do not, 2 when `dir` is not a folder.
int ValidateAssets(const std::string& dir, std::ostream& out, const ExtraChecks& extra = {});
