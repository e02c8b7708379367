// The authored villager and an authored enemy, loaded through the asset database: the
// enemy's figure walking into the villager kills it once play is past its grace.

#include "AuthoredFixture.h"
#include "characters/Villager.h"
#include "flow/GameManager.h"
#include "platform/core/Log.h"
#include "platform/data/AssetDatabase.h"
#include "platform/nav/CrowdAgent.h"
#include "platform/nav/CrowdArea.h"
#include "platform/services/EventChannel.h"

namespace chartest {
namespace {

struct AuthoredVillagers : AuthoredScene {
  AuthoredVillagers() { GameManager::Instance(); }
};

TEST_F(AuthoredVillagers, AuthoredEnemyWalkingIntoTheAuthoredVillagerKillsIt) {
  MakePoint("Well", {12.f, 0.f, 0.f}, "POI");
  GameObject* enemy = db->InstantiateTemplate("characters/Grunt.json", Vec3(0.f), kIdentityQuat);
  ASSERT_NE(enemy, nullptr) << (errors.empty() ? "" : errors.front());
  auto* character = enemy->GetComponent<VoxelColorCharacter>();
  character->waiting = true;
  GameObject* body = db->InstantiateTemplate("templates/Villager.json", Vec3(5.f, 0.f, 0.f), kIdentityQuat);
  ASSERT_NE(body, nullptr) << (errors.empty() ? "" : errors.front());
  auto* villager = body->GetComponent<Villager>();
  auto* died = db->Load<EventChannel>("channels/VillagerDied.json");
  ASSERT_TRUE(villager && died);
  EXPECT_EQ(villager->villagerDieEvent.get(), died);
  const int raisedBefore = died->raiseCount();

  Run(0.5f);
  Villager::VillagersSpawned = 3;  // the game loop's count: two more stand elsewhere
  Villager::StartPlayTime = Time::time();
  Run(5.5f);  // the grace of the start of play is over before the enemy sets off
  character->waiting = false;
  const float took = RunUntil(10.f, [&] { return villager->dead(); });
  EXPECT_LT(took, 10.f) << "the enemy reached the villager at x = 5; it is at x = "
                        << enemy->transform()->position().x;
  EXPECT_TRUE(villager->dead());
  EXPECT_FALSE(body->activeSelf());
  EXPECT_EQ(Villager::VillagersKilled, 1);
  EXPECT_EQ(died->raiseCount(), raisedBefore + 1);
  EXPECT_FALSE(body->GetComponent<CrowdAgent>()->enabled());
  EXPECT_TRUE(character->isAlive()) << "the touch does the enemy no harm";
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace chartest
