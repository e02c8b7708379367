// The playtest bot with a person's hand, on a real level: a novice misses more than a
// regular player, waits before each aim and drags no faster than a thumb, and a run
// repeats from its seed.
#include <algorithm>
#include <string>

#include "aiming/AimController.h"
#include "aiming/PlayerGun.h"
#include "app/BotSkill.h"
#include "app/PlaytestBot.h"
#include "flow/GameScene.h"
#include "platform/data/AssetDatabase.h"
#include "ScenarioFixture.h"

namespace {

struct Play {
  std::string line;
  int shots = 0, misses = 0;
  double leastReaction = 1e9;  // real seconds from a missile loaded to the aim's start
  float fastestDrag = 0.f;     // pixels a second while the pointer is held
};

constexpr float kDt = 0.033f;

Play PlayOnce(int level, const std::string& skillName, uint64_t seed) {
  ScenarioRun run(level, "Game", kDt, seed);
  auto* bot = run.engine().AddSystem<PlaytestBot>(1);
  std::string error;
  const BotSkill* skill = BotSkill::Load(*run.engine().GetSystem<AssetDatabase>(), skillName, error);
  EXPECT_TRUE(error.empty()) << error;
  bot->SetSkill(skill, seed);
  Play p;
  bool wasLoaded = false, wasAiming = false, wasHeld = false;
  double loadedAt = -1.0;
  int aims = 0;
  Vec2 last{0.f};
  run.Run(150.f, [&] {
    const double now = run.engine().unscaledTime();
    const GameScene* scene = FindObjectOfType<GameScene>();
    AimController* aim = scene ? scene->aimController() : nullptr;
    const PlayerGun* gun = aim ? aim->Gun() : nullptr;
    const bool loaded = gun && gun->HasBulletLoaded();
    if (loaded && !wasLoaded) loadedAt = now;
    const bool aiming = aim && aim->IsAiming();
    // The first aim may come from the tap that starts play.
    if (aiming && !wasAiming && aims++ > 0) p.leastReaction = std::min(p.leastReaction, now - loadedAt);
    const bool held = run.input().GetMouseButton(0);
    const Vec2 pointer = run.input().pointerPosition();
    if (held && wasHeld) p.fastestDrag = std::max(p.fastestDrag, glm::length(pointer - last) / kDt);
    wasLoaded = loaded;
    wasAiming = aiming;
    wasHeld = held;
    last = pointer;
    return bot->finished();
  });
  EXPECT_EQ(bot->results().size(), 1u);
  if (!bot->results().empty()) {
    p.line = PlaytestBot::FormatLine(bot->results()[0]);
    p.shots = bot->results()[0].shots;
    p.misses = bot->results()[0].misses;
  }
  return p;
}

// Armoury: two knights walking in, grey armour that a missile glances off.
constexpr int kLevel = 6;

TEST(BotSkillScenario, ANoviceMissesMoreThanARegularAndWaitsAndDragsLikeAThumb) {
  struct Totals {
    int shots = 0, misses = 0;
    double leastReaction = 1e9;
    float fastestDrag = 0.f;
  };
  auto play = [](const std::string& skill) {
    Totals t;
    for (uint64_t seed = 1; seed <= 3; ++seed) {
      const Play p = PlayOnce(kLevel, skill, seed);
      t.shots += p.shots;
      t.misses += p.misses;
      t.leastReaction = std::min(t.leastReaction, p.leastReaction);
      t.fastestDrag = std::max(t.fastestDrag, p.fastestDrag);
    }
    return t;
  };
  const Totals perfect = play("perfect"), regular = play("regular"), novice = play("novice");
  ASSERT_GT(novice.shots, 0);
  ASSERT_GT(regular.shots, 0);
  const float noviceShare = float(novice.misses) / float(novice.shots);
  const float regularShare = float(regular.misses) / float(regular.shots);
  EXPECT_GT(noviceShare, regularShare + 0.15f) << novice.misses << "/" << novice.shots << " against " << regular.misses
                                               << "/" << regular.shots;
  EXPECT_GE(regular.misses, perfect.misses);
  // The profiles' reaction times (0.7 s and 0.45 s at the least) and thumb speeds (800
  // and 1400 pixels a second on this 1280-pixel-tall screen); the exact bot has neither.
  EXPECT_GE(novice.leastReaction, 0.7 - kDt);
  EXPECT_GE(regular.leastReaction, 0.45 - kDt);
  EXPECT_LT(perfect.leastReaction, 0.2);
  EXPECT_LE(novice.fastestDrag, 800.f * 1.01f);
  EXPECT_LE(regular.fastestDrag, 1400.f * 1.01f);
  EXPECT_GT(perfect.fastestDrag, 1400.f);
}

TEST(BotSkillScenario, ANoviceRunRepeatsFromItsSeed) {
  const Play first = PlayOnce(kLevel, "novice", 11);
  const Play again = PlayOnce(kLevel, "novice", 11);
  EXPECT_EQ(again.line, first.line);
  EXPECT_EQ(again.leastReaction, first.leastReaction);
  EXPECT_EQ(again.fastestDrag, first.fastestDrag);
  // Another seed is another hand: its waits and drags differ even where the level
  // happens to end with the same line.
  const Play other = PlayOnce(kLevel, "novice", 12);
  EXPECT_TRUE(other.line != first.line || other.leastReaction != first.leastReaction ||
              other.fastestDrag != first.fastestDrag)
      << first.line;
}

}  // namespace
