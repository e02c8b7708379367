// The labels of the fail screen's refill button: the missiles a refill is worth and
// its price, on every label that shows them.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"

class TextLabel;

class RefillMissilesButton : public Behaviour {
  CS_OBJECT(RefillMissilesButton)

 public:
  std::vector<Ref<TextLabel>> amountTexts;
  std::vector<Ref<TextLabel>> priceTexts;
  int _amountValue = 5;
  int _priceValue = 50;

  void Fields(FieldVisitor& v) override;
  void Start() override { Refresh(); }

  int AmountValue() const { return _amountValue; }
  void SetAmountValue(int v);
  int PriceValue() const { return _priceValue; }
  void SetPriceValue(int v);
  // Red prices tell the player the balance does not cover the refill.
  void SetAffordable(bool on);

 private:
  void Refresh();
  bool _affordable = true;
};
