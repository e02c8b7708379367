// The "FigureViewer" scene: every figure of assets/figures/ side by side on a lit
// ground, each cycling through the states of its role's state machine (enemies:
// idle, walk, run, crouch, battle cry, throw, stomp, fall; villagers: idle, walk,
// flee, cower, cheer), staggered so that neighbours show different poses. Enemies
// wear the colour configurations of assets/colorconfigs/ in turn (the fixed palette
// when there are none); villagers keep their own colours.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

class Asset;
class Engine;

// The ten part colours of a colour configuration, read through its fields without
// knowing its type: its asset references, in order, are the parts' colour assets,
// each holding a "color" field. An empty reference reads as opaque black. Empty when
// the asset has not exactly ten asset references.
std::vector<Color> ReadColorConfiguration(Asset& config);

// Registers "FigureViewer" with the engine; the app calls it at start-up.
void RegisterFigureViewerScene(Engine& engine);
// Builds the scene in the current scene at once (tests and tools). Returns the
// figures made, left to right as the camera sees them.
std::vector<GameObject*> BuildFigureViewerScene();

// Plays one state after another on the figure's Animator, `secondsPerState` each,
// starting at `firstState` of the list.
class FigureViewerCycler : public Behaviour {
  CS_OBJECT(FigureViewerCycler)

 public:
  std::vector<std::string> states;
  int firstState = 0;
  float secondsPerState = 2.f;

  void Fields(FieldVisitor& v) override {
    Visit(v, "states", states);
    Visit(v, "firstState", firstState);
    Visit(v, "secondsPerState", secondsPerState);
  }
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  // The state it asked for last ("" before its first frame).
  const std::string& currentState() const { return _current; }

 private:
  void Show(int index);
  int _index = -1;
  float _elapsed = 0.f;
  std::string _current;
};

// Keeps the rows of figures framed whatever the screen's shape: stands back far enough
// for `halfWidth` to fit across the view and `height` to fit up it, and rises to see
// rows standing up to `depth` behind the first.
class FigureViewerCamera : public Behaviour {
  CS_OBJECT(FigureViewerCamera)

 public:
  float halfWidth = 5.f;
  float height = 2.f;
  float depth = 0.f;

  void Fields(FieldVisitor& v) override {
    Visit(v, "halfWidth", halfWidth);
    Visit(v, "height", height);
    Visit(v, "depth", depth);
  }
  void Start() override { Frame(); }
  void LateUpdate() override { Frame(); }
  void Frame();
};
