// The app: wires every engine module and the game together and runs the frame loop,
// in a window or headless. main() is AppMain(); tests call RunApp() in-process.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/AllTypes.h"  // RegisterAllTypes()
#include "app/CommandLine.h"


class AssetDatabase;
class Engine;

// Runs the game as `options` say and returns the process's exit status (0 done or
// quit, 1 a failure at run time, 2 a bad script file or scene name). `setUp`, when
// given, is called once the engine and its systems exist and before the start scene
// loads (tests register their own scenes there).
int RunApp(const AppOptions& options, const std::function<void(Engine&)>& setUp = {});
// `chromashot validate [DIR]`: 0 when every file loads, 1 when some do not, 2 when
// DIR is not a folder.
int RunValidate(const AppOptions& options);
// Part of validate: the colour files of the database's folder (every VoxelColor) and
// the registry's rainbow symbol must give each colour a symbol of its own. Adds one
// line a problem.
void CheckColorSymbols(AssetDatabase& db, std::vector<std::string>& out);
// Every entry of the game config's level list names a level template (the game builds
// each level when it is first played, so a wrong entry would show only then).
void CheckLevelList(AssetDatabase& db, std::vector<std::string>& out);
// Parses the command line and runs; what main() returns.
int AppMain(const std::vector<std::string>& args);
