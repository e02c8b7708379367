#include "screens/ResultsUI.h"

#include "platform/core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "projectiles/Bullet.h"
#include "characters/Villager.h"
#include "flow/GameManager.h"
#include "flow/GameScene.h"
#include "platform/render/TextLabel.h"
#include "platform/services/FeedbackPlayer.h"
#include "platform/tween/Tween.h"
#include "screens/UICoinSpawner.h"
#include "screens/WinScreenStar.h"
#include "platform/core/Engine.h"

namespace {
// "8" for 8.0, "2.5" for 2.5: the shortest form that reads back the same.
std::string ShortNumber(float v) {
  char buf[32];
  // Tries more digits until the text reads back as the same float, which nine digits ensure.
  // Exponent forms are passed over: 20 gives "2e+01" at one digit and "20" at two.
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, double(v));
    if (std::strtof(buf, nullptr) == v && !std::strchr(buf, 'e')) break;
  }
  return buf;
}
}  // namespace

// A fifth of the reward flies, at most 150: 420 coins send 84, and from 750 on the number stays at
// 150.
int ResultsUI::CoinsToFly(int coins) { return std::min(int(float(coins) * 0.2f), 150); }
// 100 coins give 1.32, and from 200 on the wait stays at 1.64. For any positive reward it is
// longer than the one-second payment delay in ClaimCoins.
float ResultsUI::ClaimWait(int coins) { return 1.f + 0.0032f * float(std::min(coins, 200)); }

void ResultsUI::Fields(FieldVisitor& v) {
  Visit(v, "villagersSavedText", villagersSavedText);
  Visit(v, "accuracyText", accuracyText);
  Visit(v, "shotsLeftText", shotsLeftText);
  Visit(v, "coinsText", coinsText);
  Visit(v, "playerBullets", playerBullets);
  Visit(v, "coinFX", coinFX);
  Visit(v, "winScreenStars", winScreenStars);
  Visit(v, "coinsArrivedFeedback", coinsArrivedFeedback);
  Visit(v, "countTickFeedback", countTickFeedback);
}

void ResultsUI::Start() {
  const GameManager* gm = GameManager::Existing();
  if (gm && gm->LevelIndex <= 2) gameObject()->SetActive(false);
  _isClaiming = false;
}

void ResultsUI::OnEnable() {
  // The results the win took: a missile or a villager counted after it does not change
  // what the level earned. A panel shown without a won level counts them now.
  const GameScene* scene = FindObjectOfType<GameScene>();
  const LevelResults* won = scene ? scene->wonResults() : nullptr;
  _fromWin = won != nullptr;
  if (won)
    _results = *won;
  else
    _results = LevelResults::Compute(Villager::VillagersSpawned, Villager::VillagersKilled, Bullet::ShotsFired,
                                     Bullet::ShotsMissed, playerBullets ? playerBullets->value : 0.f);
  const LevelResults& r = _results;

  auto star = [this](int k) -> WinScreenStar* {
    return size_t(k) < winScreenStars.size() ? winScreenStars[size_t(k)].get() : nullptr;
  };
  int n = 0;
  if (WinScreenStar* s = star(n++)) s->SetText("LEVEL PASSED");
  if (r.villagerStar)
    if (WinScreenStar* s = star(n++)) s->SetText("10+ VILLAGERS SAVED");
  // Without the villager star the accuracy star takes the second slot.
  if (r.accuracyStar)
    if (WinScreenStar* s = star(n++)) s->SetText("80%+ ACCURACY");
  coins = r.coins;
  // Shown again after it was paid, the panel owes nothing more.
  if (!_rewardPaid) _rewardOwed = true;

  if (TextLabel* t = shotsLeftText.get()) t->SetText("x" + ShortNumber(r.left) + " SHOTS LEFT");
  // A level without villagers has none to count as saved.
  if (TextLabel* t = villagersSavedText.get()) {
    t->SetText("x" + std::to_string(r.saved) + " SAVED");
    t->gameObject()->SetActive(r.hadVillagers);
  }
  if (TextLabel* t = accuracyText.get())
    t->SetText(std::to_string(int(std::floor(r.accuracy))) + "% ACCURACY");

  for (int k = 0; k < r.stars; ++k)
    if (WinScreenStar* s = star(k)) s->Fill(0.4f + 0.3f * float(k));

  Tween::Delay(this, 1.8f, Clock::Unscaled, [this] {
    if (TextLabel* t = coinsText.get())
      if (Transform* counter = t->transform()->parent()) counter->gameObject()->SetActive(true);
  });
}

void ResultsUI::Update() {
  TextLabel* t = coinsText.get();
  if (!t || !t->gameObject()->activeInHierarchy()) return;
  const float f = std::clamp(Time::deltaTime() * 6.f, 0.f, 1.f);
  coinsValueAnimated += (float(coins) - coinsValueAnimated) * f;
  const int shown = int(std::ceil(coinsValueAnimated));
  t->SetText(std::to_string(shown));
  // The ticks follow the count on real time, so they keep their pace in slow motion.
  _tickWait -= Time::unscaledDeltaTime();
  if (shown != _shownCoins && _tickWait <= 0.f) {
    _shownCoins = shown;
    _tickWait = kTickInterval;
    if (FeedbackPlayer* f = countTickFeedback.get()) f->PlayFeedbacks();
  }
  if (std::abs(coinsValueAnimated - float(coins)) < 20.f)
    if (GameObject* fx = coinFX.get(); fx && !fx->activeSelf()) fx->SetActive(true);
}

float ResultsUI::ClaimCoins() {
  if (_isClaiming) return 0.1f;
  // A hidden panel (a tutorial win) has no active spawner: nothing is paid.
  UICoinSpawner* spawner = gameObject()->activeInHierarchy() ? gameObject()->GetComponentInChildren<UICoinSpawner>() : nullptr;
  if (!spawner) return 0.25f;
  _isClaiming = true;
  spawner->amount = CoinsToFly(coins);
  spawner->Go();
  Tween::Delay(this, 1.f, Clock::Unscaled, [this] { PayReward(true); });
  return ClaimWait(coins);
}

void ResultsUI::PayReward(bool withFeedback) {
  if (!_rewardOwed) return;
  _rewardOwed = false;
  _rewardPaid = true;
  // The reward the win kept with the progress is paid from there, once (a restart or
  // the next start may have paid it already); a panel shown without a recorded win
  // pays its own figure.
  if (GameManager* gm = GameManager::Existing()) {
    if (_fromWin)
      gm->PayReward();
    else
      gm->AddCoins(coins);
  }
  if (FeedbackPlayer* f = coinsArrivedFeedback.get(); f && withFeedback) f->PlayFeedbacks();
}

void ResultsUI::OnDestroy() { PayReward(false); }
