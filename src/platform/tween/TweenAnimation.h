// An authored tween on its own object's transform: a press animation, a hovering
// crate, a pulsing icon. It plays on its own when `autoPlay` is on and can be
// paused, rewound and played from code or data ("Play", "Pause", "Rewind",
// "Restart"). The tween is kept after it completes so that it can be replayed.
#pragma once

#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

enum class TweenAnimationType { Move, LocalMove, Rotate, LocalRotate, LocalScale, PunchScale };
template <>
struct EnumNames<TweenAnimationType> {
  static constexpr const char* names[] = {"Move", "LocalMove", "Rotate", "LocalRotate", "LocalScale", "PunchScale"};
};

class TweenAnimation : public Behaviour {
  CS_OBJECT(TweenAnimation)

 public:
  TweenAnimationType animationType = TweenAnimationType::LocalMove;
  // The end position, Euler angles or scale; the punch for PunchScale.
  Vec3 endValue{0.f};
  float duration = 1.f;
  float delay = 0.f;
  Ease ease = kDefaultEase;
  int loops = 1;  // -1 repeats for ever
  LoopType loopType = LoopType::Restart;
  RotateMode rotateMode = RotateMode::Fast;
  bool isRelative = false;
  bool speedBased = false;
  bool unscaledTime = false;
  bool autoPlay = true;
  int vibrations = 10;     // PunchScale only
  float elasticity = 1.f;  // PunchScale only

  void Fields(FieldVisitor& v) override;

  void Start() override;
  void OnDestroy() override;

  void Play();
  void Pause();
  void Rewind();
  void Restart();
  bool IsPlaying() const;
  TweenHandle tween() const { return _tween.handle(); }

 private:
  void Create();
  Tweener _tween;
};
