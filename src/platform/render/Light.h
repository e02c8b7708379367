// A directional light shining along its object's forward. The first enabled light
// lights the scene; with shadows on, lit surfaces it cannot reach are darkened.
#pragma once

#include "platform/core/Component.h"

class Light : public Behaviour {
  CS_OBJECT(Light)

 public:
  Color color = Color::White();
  float intensity = 1.f;
  bool shadows = true;
  float shadowStrength = 0.6f;  // 0 no darkening, 1 black
  // How far from the viewing camera shadows are drawn, in world units.
  float shadowDistance = 40.f;

  void Fields(FieldVisitor& v) override;
  Vec3 direction() const;  // where the light travels (the object's forward)
  static Light* main();  // the first enabled light, or nullptr
};
