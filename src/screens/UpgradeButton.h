// The press button of one weapon upgrade: its level, its price (white when the
// balance covers it, red when not), a max label at the cap, an arrow while it can be
// bought. The cap sinks while pressed; the release buys, or shows a not-enough-money
// popup when the upgrade cannot be bought.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Operations.h"

class TextLabel;
class TweenAnimation;

enum class UpgradeButtonState { IDLE = 0, PRESSED = 1 };
template <>
struct EnumNames<UpgradeButtonState> {
  static constexpr const char* names[] = {"IDLE", "PRESSED"};
};

class UpgradeButton : public Behaviour {
  CS_OBJECT(UpgradeButton)

 public:
  EventResponse OnClickEvent;  // wired to UpgradeManager.OnUpgradeClick with the upgrade's name
  Ref<TextLabel> priceText;
  Ref<TextLabel> levelText;
  Ref<TextLabel> maxText;
  Ref<GameObject> priceSection;
  Ref<GameObject> buttonUpperPart;  // the cap that sinks
  Ref<GameObject> upgradeArrow;
  Ref<GameObject> upgradeEffectPrefab;
  Ref<GameObject> notEnoughMoneyPrefab;

  // How far the cap sinks while pressed (local units).
  static constexpr float kPressedDepth = 0.059f;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  int PriceValue() const { return _priceValue; }
  void SetPriceValue(int v);
  int LevelValue() const { return _levelValue; }
  void SetLevelValue(int v);
  bool CanAffordIt() const { return _canAffordIt; }
  void SetCanAffordIt(bool v);
  bool IsMaxLevel() const { return _isMaxLevel; }
  void SetIsMaxLevel(bool v);
  UpgradeButtonState State() const { return _upgradeButtonState; }
  void SetState(UpgradeButtonState s);
  bool CanBeClicked() const { return _canAffordIt && !_isMaxLevel; }
  GameObject* notEnoughMoneyInstance() const { return _notEnoughMoneyInstance.get(); }

  void UpdateState();

 private:
  void Click();
  void ShowNotEnoughMoney();

  Ref<TweenAnimation> _clickFeedback;
  Ref<GameObject> _notEnoughMoneyInstance;
  int _priceValue = 0;
  UpgradeButtonState _upgradeButtonState = UpgradeButtonState::IDLE;
  int _levelValue = 1;
  bool _canAffordIt = true;
  bool _isMaxLevel = false;
};
