// Every missile the gun loads in real play wears a colour a standing part of an active
// enemy wears (or is the rainbow): the bot plays a run of authored levels with the
// pointer, group after group, and each load is checked as it completes, or, when it
// completes while the player runs between groups, as soon as the next group stands.
#include <string>

#include "aiming/AimController.h"
#include "aiming/PlayerGun.h"
#include "app/PlaytestBot.h"
#include "characters/BodyPart.h"
#include "flow/Player.h"
#include "ScenarioFixture.h"

namespace {

bool AnyStanding() {
  for (BodyPart* p : FindObjectsOfType<BodyPart>())
    if (p->IsCandidateForColor()) return true;
  return false;
}

TEST(MissileColourScenario, EveryLoadedMissileIsWornByAStandingPart) {
  ScenarioRun run(2, "Game", 0.033f, 3);
  auto* bot = run.engine().AddSystem<PlaytestBot>(22);
  int loads = 0, checked = 0;
  std::vector<std::string> unworn;
  Ref<PlayerGun> lastGun;
  bool wasLoaded = false, pending = false;
  run.Run(3000.f, [&] {
    AimController* aim = FindObjectOfType<AimController>();
    PlayerGun* gun = aim ? aim->Gun() : nullptr;
    if (gun != lastGun.get()) {
      lastGun = gun;
      wasLoaded = false;
      pending = false;
    }
    if (!gun) return bot->finished();
    const bool loaded = gun->HasBulletLoaded();
    const Player* player = FindObjectOfType<Player>();
    const bool running = player && player->running();
    auto check = [&] {
      ++checked;
      const Color c = gun->LoadedBullet()->color;
      if (!gun->ColorWorn(c))
        unworn.push_back("level " + std::to_string(bot->results().size() + 2) + ", load " + std::to_string(loads));
    };
    if (loaded && !wasLoaded) {
      ++loads;
      if (AnyStanding() && !running)
        check();
      else
        pending = true;  // loaded on the way: checked once the next group stands
    } else if (loaded && pending && !running && AnyStanding()) {
      pending = false;
      check();
    }
    if (!loaded) pending = false;
    wasLoaded = loaded;
    return bot->finished();
  });
  ASSERT_TRUE(bot->finished());
  EXPECT_GT(loads, 100);
  EXPECT_GT(checked, 100);
  EXPECT_TRUE(unworn.empty()) << unworn.size() << " of " << checked << " loads wore a colour nobody wore, first: "
                              << unworn.front() << "\n"
                              << PlaytestBot::FormatSummary(bot->results());
}

}  // namespace
