// A full-screen quad that fades the picture in after a scene loads, or out before a
// reload. It plays itself whenever its object is switched on (with autoPlay). Both
// fades run on real time, so slow motion does not slow them. A fade-in holds the
// screen covered for half a second, clears over `time`, then switches its own object
// off, so switching it on again replays it; a fade-out leaves the screen covered.
#pragma once

#include "platform/core/GameObject.h"

class ShapeQuad;

enum class UIScreenFadeType { In = 0, Out = 1 };
template <>
struct EnumNames<UIScreenFadeType> {
  static constexpr const char* names[] = {"In", "Out"};
};

class UIScreenFader : public Behaviour {
  CS_OBJECT(UIScreenFader)

 public:
  float time = 0.5f;  // fade duration, real seconds
  UIScreenFadeType fadeType = UIScreenFadeType::In;
  bool autoPlay = true;

  void Fields(FieldVisitor& v) override {
    Visit(v, "time", time);
    Visit(v, "fadeType", fadeType);
    Visit(v, "autoPlay", autoPlay);
  }
  void Awake() override;
  void OnEnable() override;

  void Fade();
  // The quad's current opacity (0 without a quad).
  float alpha() const;

 private:
  void SetAlpha(float a);
  Ref<ShapeQuad> _fadeQuad;
};
