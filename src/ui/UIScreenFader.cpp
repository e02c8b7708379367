/*
 * Animates the opacity of a child quad that Awake finds and makes transparent. Without a quad a
 * fade still runs its course, and a fade-in still switches the object off.
 */
#include "ui/UIScreenFader.h"

#include <memory>

#include "platform/render/ShapeQuad.h"
#include "platform/tween/Tween.h"

void UIScreenFader::Awake() {
  _fadeQuad = gameObject()->GetComponentInChildren<ShapeQuad>(true);
  if (ShapeQuad* q = _fadeQuad.get()) {
    q->gameObject()->SetActive(true);
    SetAlpha(0.f);
  }
}

void UIScreenFader::OnEnable() {
  if (autoPlay) Fade();
}

float UIScreenFader::alpha() const {
  ShapeQuad* q = _fadeQuad.get();
  return q ? q->color.a : 0.f;
}

void UIScreenFader::SetAlpha(float a) {
  if (ShapeQuad* q = _fadeQuad.get()) q->color.a = a;
}

void UIScreenFader::Fade() {
  // A fade started again (re-enabled mid-way) replaces the one under way.
  Tween::KillTarget(this);
  // On the heap because the lambdas outlive this call and must share one value.
  auto value = std::make_shared<float>(0.f);
  auto get = [value] { return *value; };
  auto set = [this, value](float v) {
    *value = v;
    SetAlpha(v);
  };
  if (fadeType == UIScreenFadeType::Out) {
    Tween::To<float>(this, get, set, 1.f, time).SetClock(Clock::Unscaled);
    return;
  }
  *value = 1.f;
  // Covers the screen now, since the tween starts only after the delay: with `time` 0.5 the quad
  // is clear about 1 s from here.
  SetAlpha(1.f);
  Tween::Delay(this, 0.5f, Clock::Unscaled, [this, get, set] {
    Tween::To<float>(this, get, set, 0.f, time).SetClock(Clock::Unscaled).OnComplete([this] {
      gameObject()->SetActive(false);
    });
  });
}
