/*
 * Keeps the level, price, affordability, cap flag and press state of one button, and redraws all
 * its parts from them in UpdateState. Each setter stores its value and redraws at once, so callers
 * need no refresh of their own. A pointer press only changes the look; the release decides between
 * the click event and the popup. The button takes no coins itself: UpgradeManager does that when
 * the event reaches it, then sets the new values here.
 */
#include "screens/UpgradeButton.h"

#include <string>

#include "screens/PriceColor.h"
#include "platform/input/Input.h"
#include "platform/render/TextLabel.h"
#include "platform/services/Haptics.h"
#include "platform/tween/TweenAnimation.h"

void UpgradeButton::Fields(FieldVisitor& v) {
  Visit(v, "OnClickEvent", OnClickEvent);
  Visit(v, "priceText", priceText);
  Visit(v, "levelText", levelText);
  Visit(v, "maxText", maxText);
  Visit(v, "priceSection", priceSection);
  Visit(v, "buttonUpperPart", buttonUpperPart);
  Visit(v, "upgradeArrow", upgradeArrow);
  Visit(v, "upgradeEffectPrefab", upgradeEffectPrefab);
  Visit(v, "notEnoughMoneyPrefab", notEnoughMoneyPrefab);
}

void UpgradeButton::Start() {
  _clickFeedback = gameObject()->GetComponent<TweenAnimation>();
  // Draws whatever is stored by now, so values set before Start are kept.
  UpdateState();
}

void UpgradeButton::SetPriceValue(int v) {
  _priceValue = v;
  UpdateState();
}
void UpgradeButton::SetLevelValue(int v) {
  _levelValue = v;
  UpdateState();
}
void UpgradeButton::SetCanAffordIt(bool v) {
  _canAffordIt = v;
  UpdateState();
}
void UpgradeButton::SetIsMaxLevel(bool v) {
  _isMaxLevel = v;
  UpdateState();
}
void UpgradeButton::SetState(UpgradeButtonState s) {
  _upgradeButtonState = s;
  UpdateState();
}

void UpgradeButton::UpdateState() {
  if (TextLabel* t = levelText.get()) t->SetText("LV. " + std::to_string(_levelValue));
  if (GameObject* cap = buttonUpperPart.get())
    cap->transform()->SetLocalPosition(_upgradeButtonState == UpgradeButtonState::PRESSED
                                           ? Vec3(0.f, -kPressedDepth, 0.f)
                                           : Vec3(0.f));
  if (TextLabel* t = maxText.get()) t->gameObject()->SetActive(_isMaxLevel);
  if (GameObject* s = priceSection.get()) s->SetActive(!_isMaxLevel);
  if (GameObject* a = upgradeArrow.get()) a->SetActive(!_isMaxLevel && _canAffordIt);
  if (TextLabel* t = priceText.get()) {
    // At the cap the old number stays in the text, hidden with its section.
    if (!_isMaxLevel) t->SetText(std::to_string(_priceValue));
    t->color = _canAffordIt ? Color::White() : UnaffordablePriceColor();
  }
}

void UpgradeButton::OnPointerDown(const PointerEventData&) {
  // A button that cannot be bought stays up, yet its release still brings the popup.
  if (CanBeClicked()) SetState(UpgradeButtonState::PRESSED);
}

void UpgradeButton::OnPointerUp(const PointerEventData& e) {
  if (e.canceled) {
    // The press was taken away (the pause screen came up over the card): no purchase.
    SetState(UpgradeButtonState::IDLE);
    return;
  }
  if (!CanBeClicked()) {
    SetState(UpgradeButtonState::IDLE);
    ShowNotEnoughMoney();
    return;
  }
  // The cap rises before the event runs, so the listeners' redraws already show it idle.
  SetState(UpgradeButtonState::IDLE);
  Click();
}

void UpgradeButton::Click() {
  // The listeners may change the price, level and affordability during this call; the effects
  // below play after it.
  OnClickEvent.Invoke();
  if (TweenAnimation* feedback = _clickFeedback.get()) feedback->Restart();
  if (const GameObject* tmpl = upgradeEffectPrefab.get()) {
    GameObject* fx = Instantiate(tmpl, transform());
    fx->SetActive(true);
    Destroy(fx, 2.f);
  }
  Haptics::LightImpact();
}

void UpgradeButton::ShowNotEnoughMoney() {
  // The previous popup goes first, so repeated taps leave one at most.
  if (GameObject* old = _notEnoughMoneyInstance.get()) Destroy(old);
  const GameObject* tmpl = notEnoughMoneyPrefab.get();
  GameObject* section = priceSection.get();
  if (!tmpl) return;
  // At the cap the price section is hidden: the popup then goes on the button itself.
  const bool inSection = section && section->activeInHierarchy();
  _notEnoughMoneyInstance = Instantiate(tmpl, inSection ? section->transform() : transform());
}
