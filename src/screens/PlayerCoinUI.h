// The wallet counter: shows the coin balance and rolls the number to every change of
// it (a reward counts up quickly, a purchase down more slowly). Hidden on the first
// three levels, before coins can be earned.
#pragma once

#include "platform/core/GameObject.h"

#include "common/IntVariable.h"

class TextLabel;

class PlayerCoinUI : public Behaviour {
  CS_OBJECT(PlayerCoinUI)

 public:
  Ref<TextLabel> coinText;
  AssetRef<IntVariable> playerCoins;
  // What is hidden on the first levels (the icon with the number); empty: the text.
  Ref<GameObject> counter;

  static constexpr float kRateUp = 10.f;
  static constexpr float kRateDown = 6.f;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  float animatedValue() const { return _animatedCoinValue; }

 private:
  GameObject* Counter() const;
  void Show(int value);
  int _internalCoinValue = 0;
  float _animatedCoinValue = 0.f;
};
