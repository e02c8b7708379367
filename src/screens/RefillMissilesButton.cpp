/*
 * Writes the refill's amount and price on their labels, with each setter redrawing them all. The
 * two numbers are for show: FailScreen charges and gives by its own fields.
 */
#include "screens/RefillMissilesButton.h"

#include <string>

#include "screens/PriceColor.h"
#include "platform/render/TextLabel.h"

void RefillMissilesButton::Fields(FieldVisitor& v) {
  Visit(v, "amountTexts", amountTexts);
  Visit(v, "priceTexts", priceTexts);
  Visit(v, "_amountValue", _amountValue);
  Visit(v, "_priceValue", _priceValue);
}

void RefillMissilesButton::SetAmountValue(int v) {
  _amountValue = v;
  Refresh();
}

void RefillMissilesButton::SetPriceValue(int v) {
  _priceValue = v;
  Refresh();
}

void RefillMissilesButton::SetAffordable(bool on) {
  _affordable = on;
  Refresh();
}

void RefillMissilesButton::Refresh() {
  for (const Ref<TextLabel>& r : amountTexts)
    if (TextLabel* t = r.get()) t->SetText("+" + std::to_string(_amountValue) + " MISSILES");
  for (const Ref<TextLabel>& r : priceTexts)
    if (TextLabel* t = r.get()) {
      t->SetText(std::to_string(_priceValue));
      // White is set as well as red, so a price turns back once the balance covers it.
      t->color = _affordable ? Color::White() : UnaffordablePriceColor();
    }
}
