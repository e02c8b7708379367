// The results panel of the win screen: up to three stars with their captions, the
// villagers saved, the accuracy and the missiles left, and the coin reward counting
// up from 0, all from the results the game scene took when the level was won.
// ClaimCoins() pays the reward: the coins fly into the wallet and reach the balance a
// second later. A reward once shown is the player's: if the scene goes before it was
// paid (a reload or a quit before the press, or within that second), it is paid as
// the panel goes. The win keeps the reward with the progress too, so a reward is paid
// once, by whichever comes first, and never lost.
#pragma once

#include <string>
#include <vector>

#include "platform/core/GameObject.h"

#include "common/FloatVariable.h"
#include "flow/LevelResults.h"

class FeedbackPlayer;
class TextLabel;
class WinScreenStar;

class ResultsUI : public Behaviour {
  CS_OBJECT(ResultsUI)

 public:
  Ref<TextLabel> villagersSavedText;
  Ref<TextLabel> accuracyText;
  Ref<TextLabel> shotsLeftText;
  Ref<TextLabel> coinsText;
  AssetRef<FloatVariable> playerBullets;
  Ref<GameObject> coinFX;  // the sparkle switched on near the end of the count-up
  std::vector<Ref<WinScreenStar>> winScreenStars;
  Ref<FeedbackPlayer> coinsArrivedFeedback;  // optional: played as the reward lands
  // Optional: a tick as the counter goes up, at most one every kTickInterval.
  Ref<FeedbackPlayer> countTickFeedback;
  static constexpr float kTickInterval = 0.06f;  // real seconds

  // Run-time state, not authored.
  float coinsValueAnimated = 0.f;
  int coins = 0;

  // Coins that fly for a reward, and how long the claim waits before the reload.
  static int CoinsToFly(int coins);
  static float ClaimWait(int coins);

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  // Starts the coin fly and returns how long to wait before reloading (seconds).
  float ClaimCoins();
  const LevelResults& results() const { return _results; }
  // The reward shown and not yet in the balance.
  bool rewardOwed() const { return _rewardOwed; }

 private:
  void PayReward(bool withFeedback);

  bool _isClaiming = false;
  bool _rewardOwed = false;
  bool _rewardPaid = false;
  bool _fromWin = false;  // the results are those the game scene took at the win
  int _shownCoins = 0;
  float _tickWait = 0.f;
  LevelResults _results;
};
