// The performance-statistics overlay: frame time, draw calls, physics bodies and
// navigation agents, as screen-space text in the top-left corner. Off at start;
// F3 (or SetVisible) turns it on and off. The text is refreshed four times a second of
// unscaled time, so it stays readable and the counting costs little.
//
// Add it before the RenderSystem, so the text is up to date when the frame is drawn.
#pragma once

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

class StatsOverlay final : public EngineSystem {
 public:
  void BeginFrame() override;
  void Render() override;

  void SetVisible(bool on);
  bool visible() const { return _visible; }
  void Toggle() { SetVisible(!_visible); }

  // The wall-clock time the last frame took, measured by the app (the engine's own
  // clock is fixed in --fixed-dt runs and would say nothing). Without it the
  // overlay shows the engine's unscaled frame time.
  void ReportFrameTime(float seconds) { _measured = seconds; }

  // The lines shown (also when hidden: tests and logs read them).
  std::string Text() const;

 private:
  void Refresh();
  bool _visible = false;
  float _measured = -1.f;
  float _sinceRefresh = 1e9f;
  float _frameTimeSum = 0.f;
  int _frameTimeCount = 0;
  float _shownFrameTime = 0.f;
  Ref<GameObject> _label;
};
