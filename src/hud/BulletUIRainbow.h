// Cycles a sprite's colour through a list of colour stops, blending from each stop to
// the next over `animSpeed` seconds of game time. The index wraps before the last
// stop, which is only ever a blend target: a seamless cycle ends on its first colour.
// With fewer than two stops there is nothing to blend: one stop is shown as it is,
// none leaves the sprite's colour alone.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"

class SpriteRenderer;

class BulletUIRainbow : public Behaviour {
  CS_OBJECT(BulletUIRainbow)

 public:
  std::vector<Color> _rainbowColors;
  float animSpeed = 0.3f;  // seconds from one stop to the next

  void Fields(FieldVisitor& v) override {
    Visit(v, "_rainbowColors", _rainbowColors);
    Visit(v, "animSpeed", animSpeed);
  }
  void OnEnable() override;
  void OnDisable() override { _running = false; }
  void Update() override;

  // Run-time state, not authored.
  int rainbowAnimIndex() const { return _rainbowAnimIndex; }

 private:
  void Step();
  Ref<SpriteRenderer> _spriteRenderer;
  int _rainbowAnimIndex = 0;  // survives a disable and enable
  bool _running = false;
  float _t = 0.f;
};
