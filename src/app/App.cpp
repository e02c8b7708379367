#include "app/App.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/demos/FigureViewer.h"
#include "app/demos/Showcase.h"
#include "app/Runners.h"
#include "app/Session.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Validate.h"

namespace {
// Scenes built in code rather than read from assets/scenes/.
void RegisterCodeScenes(Engine& engine) {
  engine.RegisterScene("Empty", [] {});
  RegisterShowcaseScene(engine);
  RegisterFigureViewerScene(engine);
}
}  // namespace

int RunApp(const AppOptions& options, const std::function<void(Engine&)>& setUp) {
  // Without a sound card SDL would fail to open audio; headless runs use the driver
  // that plays into nothing, unless the caller chose one (a test may pick "disk").
  if (options.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
  RegisterAllTypes();
  Session session(options);
  if (int rc = session.Create(); rc >= 0) return rc;
  RegisterCodeScenes(session.engine());
  if (setUp) setUp(session.engine());
  return options.headless ? RunHeadless(session) : RunDesktop(session);
}

int RunValidate(const AppOptions& options) {
  RegisterAllTypes();
  const std::string dir = options.validateDir.empty() ? AssetDatabase::DefaultRoot() : options.validateDir;
  return ValidateAssets(dir, std::cout);
}

int AppMain(const std::vector<std::string>& args) {
  CommandLineResult cl = ParseCommandLine(args);
  if (!cl.ok) return Fail(2, cl.error + "\n(run chromashot --help for the options)");
  switch (cl.options.command) {
    case AppOptions::Command::Help: std::fputs(HelpText().c_str(), stdout); return 0;
    case AppOptions::Command::Validate: return RunValidate(cl.options);
    case AppOptions::Command::Play: break;
  }
  return RunApp(cl.options);
}
