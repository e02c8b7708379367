// The screen of the "Debug" scene, for testers: pick the level to play (1 to 1001),
// add 500 coins, switch debug mode (with the statistics overlay), wipe the save after
// a confirmation press, and play.
#pragma once

#include "platform/core/GameObject.h"

class TextLabel;

class DebugScreen : public Behaviour {
  CS_OBJECT(DebugScreen)

 public:
  Ref<TextLabel> titleText;
  Ref<TextLabel> versionText;
  Ref<GameObject> prevLevelButton_unavailable;
  Ref<GameObject> prevLevelButton_idle;
  Ref<GameObject> nextLevelButton_unavailable;
  Ref<GameObject> nextLevelButton_idle;
  Ref<TextLabel> levelValueText;
  Ref<GameObject> debugModeCheck;
  Ref<GameObject> resetSaveTextConfirm;

  static constexpr int kMaxLevelIndex = 1000;
  static constexpr int kDebugCoins = 500;

  void Fields(FieldVisitor& v) override;
  void Start() override;

  void OnPreviousLevelClick();
  void OnNextLevelClick();
  void OnAddCoinsClick();
  void OnToggleDebugMode();
  void Play();
  void OnResetSaveClicked();

 private:
  void Refresh();
};
