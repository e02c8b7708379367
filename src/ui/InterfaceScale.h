// The interface's one size rule. Every screen is authored in world units for a
// reference phone whose short side is 7.2 units and long side 12.8 (720 x 1280 at
// 100 pixels a unit). On any window the interface camera shows as many pixels per
// unit as lets that reference rectangle, turned the window's way, fit inside the safe
// area: a taller phone gets the same size and more room top and bottom; a tablet or a
// landscape window is held to its long side, so things do not grow past what the
// short side has room for. Anchors then place each piece against the safe area's
// edges or centre.
//
// On the interface camera; the anchors and fits ask it before they lay out, so the
// order of the frame's updates does not matter.
#pragma once

#include "platform/core/GameObject.h"

#include "platform/render/Camera.h"

// A rectangle in the interface camera's world units.
struct UiRect {
  Vec2 min{0.f}, max{0.f};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
};

class InterfaceScale : public Behaviour {
  CS_OBJECT(InterfaceScale)

 public:
  float referenceShortSide = 7.2f;  // world units across the reference phone
  float referenceLongSide = 12.8f;  // and along it

  void Fields(FieldVisitor& v) override {
    Visit(v, "referenceShortSide", referenceShortSide);
    Visit(v, "referenceLongSide", referenceLongSide);
  }
  void Awake() override;
  void Update() override;

  // Pixels a world unit spans on the current window and safe area.
  float PixelsPerUnit() const;
  // Sets the camera's orthographic size from the rule.
  void Apply();

  // The window and its safe area as `cam` sees them at `depth` in front of it; a
  // camera with an InterfaceScale gets its rule applied first.
  static UiRect WindowRect(Camera& cam, float depth);
  static UiRect SafeRect(Camera& cam, float depth);
  // The camera of the object tagged "UICamera", if any.
  static Camera* InterfaceCamera();
};
