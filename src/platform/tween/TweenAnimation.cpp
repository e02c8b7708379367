/*
 * Turns the authored fields into one tween on the object's own transform and controls it from then
 * on. Start, Play and Restart go through Create, so whichever runs first builds the tween and the
 * others reuse it. Pause, Rewind and IsPlaying work on what is already there, and OnDestroy ends
 * it.
 */
#include "platform/tween/TweenAnimation.h"

void TweenAnimation::Fields(FieldVisitor& v) {
  Visit(v, "animationType", animationType);
  Visit(v, "endValue", endValue);
  Visit(v, "duration", duration);
  Visit(v, "delay", delay);
  Visit(v, "ease", ease);
  Visit(v, "loops", loops);
  Visit(v, "loopType", loopType);
  Visit(v, "rotateMode", rotateMode);
  Visit(v, "isRelative", isRelative);
  Visit(v, "speedBased", speedBased);
  Visit(v, "unscaledTime", unscaledTime);
  Visit(v, "autoPlay", autoPlay);
  Visit(v, "vibrations", vibrations);
  Visit(v, "elasticity", elasticity);
}

void TweenAnimation::Create() {
  // While the tween is active the fields are not read again, so a changed endValue or ease does
  // not reach it.
  if (_tween.IsActive()) return;
  Transform* t = transform();
  switch (animationType) {
    case TweenAnimationType::Move: _tween = Tween::Move(t, endValue, duration); break;
    case TweenAnimationType::LocalMove: _tween = Tween::MoveLocal(t, endValue, duration); break;
    case TweenAnimationType::Rotate: _tween = Tween::Rotate(t, endValue, duration, rotateMode); break;
    case TweenAnimationType::LocalRotate: _tween = Tween::RotateLocal(t, endValue, duration, rotateMode); break;
    case TweenAnimationType::LocalScale: _tween = Tween::ScaleLocal(t, endValue, duration); break;
    case TweenAnimationType::PunchScale:
      _tween = Tween::PunchScale(t, endValue, duration, vibrations, elasticity);
      break;
  }
  // Tied to this component, so removing the component (not only the object) stops it.
  _tween.SetTarget(this)
      .SetEase(ease)
      .SetLoops(loops, loopType)
      .SetDelay(delay)
      .SetRelative(isRelative)
      .SetSpeedBased(speedBased)
      .SetClock(unscaledTime ? Clock::Unscaled : Clock::Scaled)
      .SetAutoKill(false);
  // A punch left on the default ease runs linear; a different authored ease is kept.
  if (animationType == TweenAnimationType::PunchScale && ease == kDefaultEase) _tween.SetEase(Ease::Linear);
}

void TweenAnimation::Start() {
  Create();
  if (!autoPlay) _tween.Pause();
}

// The system's step skips a paused or finished tween before it looks at the target, so without
// this kill such a tween would keep its slot.
void TweenAnimation::OnDestroy() { _tween.Kill(); }

void TweenAnimation::Play() {
  Create();
  _tween.Play();
}

void TweenAnimation::Pause() { _tween.Pause(); }

void TweenAnimation::Rewind() { _tween.Rewind(); }

void TweenAnimation::Restart() {
  Create();
  _tween.Restart();
}

bool TweenAnimation::IsPlaying() const { return _tween.IsPlaying(); }
