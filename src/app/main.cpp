// Placeholder entry point: runs an empty scene headless for a few frames.
#include "platform/core/Engine.h"

int main() {
  Engine engine;
  engine.RegisterScene("Empty", [] {});
  engine.LoadSceneNow("Empty");
  engine.RunFrames(10, 1.f / 60.f);
  return 0;
}
