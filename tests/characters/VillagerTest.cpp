// Villagers: the pace chosen from the nearest enemy, auto runners, death by an enemy's
// touch under the grace rules, the counters and the death channel, the help bubble,
// how reaction bubbles stay few and readable, and flocking inside the crowd area.
// Real physics for the touches, a real navigation surface for the flock.
#include <cstdlib>
#include <filesystem>

#include "CharacterFixture.h"
#include "characters/Villager.h"
#include "flow/GameManager.h"
#include "platform/nav/CrowdAgent.h"
#include "platform/nav/CrowdArea.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/services/AppInfo.h"
#include "platform/services/EventChannel.h"
#include "platform/services/FeedbackPlayer.h"
#include "platform/services/PrefsStore.h"

namespace chartest {
namespace {

// Handles to one villager's objects, filled in by MakeVillager. They own nothing and are not
// cleared when the villager is destroyed, so a test that watches for its removal keeps a Ref as
// well. The animator is null once a test has removed the figure, and speedParam must not be called
// then.
struct Townsperson {
  GameObject* go = nullptr;
  Villager* villager = nullptr;
  CrowdAgent* agent = nullptr;
  Animator* animator = nullptr;
  float speedParam() const { return animator->GetFloat("Speed"); }
};

// Common ground for the suites below, which are all aliases of it. Each test starts with an empty
// save folder, reset class-wide counters, a villager state machine and a death channel whose
// raises are counted in deaths. The constructor's order matters: the folder and the counters are
// in place before the game manager is created and gets its first frame.
struct VillagerScene : CharacterScene {
  AnimatorStateMachine* villagerMachine = nullptr;
  EventChannel* died = nullptr;
  int deaths = 0;  // raises of the villager-died channel
  GameManager* manager = nullptr;
  std::string saveDir;

  VillagerScene() {
    // mkdtemp writes the final name over the six X characters, so this has to be a writable array
    // and not a string literal. The result points into the same array, and saveDir copies it
    // before the array goes out of scope.
    char tmpl[] = "/tmp/chromashot-villager-test-XXXXXX";
    saveDir = mkdtemp(tmpl);
    Application::SetPersistentDataPath(saveDir);
    // Comes after the path change, so that preferences are next read from the new folder and not
    // carried over from an earlier test.
    PrefsStore::Unload();
    // Class-wide counters: the game loop resets them for every scene, and so do we.
    Villager::VillagersSpawned = 0;
    Villager::VillagersKilled = 0;
    // In both times a negative value means not yet: nobody has died, and play has not started.
    Villager::LastVillagerKilledTime = -1.f;
    Villager::StartPlayTime = -1.f;

    villagerMachine = engine.CreateAsset<AnimatorStateMachine>();
    using T = AnimatorParameterType;
    // The machine declares parameters but no states. The tests read back the values the villager
    // writes, not the animation that would play.
    villagerMachine->parameters = {{"Offset", T::Float}, {"Speed", T::Float}, {"Victory", T::Bool}};
    died = engine.CreateAsset<EventChannel>();
    died->Subscribe([this] { ++deaths; });
    // The level index comes from the saved progress, loaded before its first frame.
    manager = GameManager::Instance();
    // Gets the manager's first frame over with, so that a test can set LevelIndex afterwards and
    // have it stay.
    engine.Frame(kDt);
  }
  ~VillagerScene() override {
    // With an error code remove_all reports a failure instead of throwing; an exception leaving
    // the destructor would end the whole test run.
    std::error_code ec;
    std::filesystem::remove_all(saveDir, ec);
    Application::SetPersistentDataPath("");
  }

  // A villager like the authored one: body, crowd agent, an animator on a child, the
  // death channel. `configure` runs before its first frame; Start runs at the next.
  template <class F>
  Townsperson MakeVillager(const Vec3& at, F&& configure) {
    Townsperson t;
    t.go = GameObject::Create("Villager");
    // The object stays inactive while it is put together, so the villager does not wake before its
    // agent, animator and channel exist and configure has set its fields.
    t.go->SetActive(false);
    t.go->transform()->SetPosition(at);
    AddVillagerBody(t.go);
    t.agent = t.go->AddComponent<CrowdAgent>();
    GameObject* figure = GameObject::Create("Figure", t.go->transform());
    t.animator = figure->AddComponent<Animator>();
    t.animator->controller = villagerMachine;
    t.villager = t.go->AddComponent<Villager>();
    t.villager->villagerDieEvent = died;
    // The villager is complete at this point, and configure gets the handles by reference. What it
    // changes in them, such as clearing the animator after removing the figure, reaches the caller
    // through the returned copy.
    configure(t);
    t.go->SetActive(true);
    return t;
  }
  Townsperson MakeVillager(const Vec3& at) {
    return MakeVillager(at, [](Townsperson&) {});
  }

  // Waiting is set before the enemy is handed back, so it keeps its place, and the tag is what
  // makes villagers treat it as an enemy.
  Enemy StandingEnemy(const Vec3& at) {
    Enemy e = MakeEnemy(at, TenParts(), [](Enemy& en) { en.character->waiting = true; });
    e.root->tag = "Enemies";
    return e;
  }
  // Lets a test hand a body part's collider straight to OnTriggerEnter, making a touch without
  // moving anything.
  static Collider* ColliderOf(BodyPart* p) { return p->GetComponent<Collider>(); }
};

// ---- set-up ------------------------------------------------------------------------------

using VillagerSetUp = VillagerScene;

// Set-up draws the animation offset, the first help time and the pace, in that order,
// whether or not the villager has an animator, so a figure without one shifts no
// later draw.
TEST_F(VillagerSetUp, DrawsOffsetHelpTimeAndPaceWithOrWithoutAnAnimator) {
  for (const bool withAnimator : {true, false}) {
    SCOPED_TRACE(withAnimator ? "with an animator" : "without one");
    Townsperson t = MakeVillager({0.f, 0.f, 0.f}, [&](Townsperson& p) {
      if (!withAnimator) {
        // The removal is completed by running a frame while the villager is still inactive, so
        // that its set-up finds no animator.
        Destroy(p.animator->gameObject());
        p.animator = nullptr;
        engine.Frame(kDt);  // gone before the villager wakes
      }
    });
    // A copy of the generator, taken just before the frame in which the villager sets itself up.
    // Repeating the same draws on the copy predicts what the villager gets, without the test
    // having to fix a seed.
    RandomGenerator expected = Random::generator();
    engine.Frame(kDt);
    const float offset = expected.Range(0.f, 1.f);
    // The help time is not checked here, but it has to be drawn to keep the copy in step; without
    // it the pace would be predicted from the wrong number.
    expected.Range(1.f, 35.f);
    // The upper bound is excluded, so the draw is 0 to 9: 0 to 7 stand, 8 and 9 stroll.
    const bool stands = expected.Range(0, 10) < 8;
    // One draw more or fewer in the villager would leave the two generators at different places,
    // and their next numbers would differ. This also advances the real generator, which does not
    // matter, as the next pass copies it afresh.
    EXPECT_EQ(Random::generator().NextU32(), expected.NextU32()) << "three draws, no more";
    EXPECT_FALSE(t.villager->paused);
    EXPECT_FLOAT_EQ(t.agent->throttle, stands ? 0.f : 0.4f);
    if (withAnimator) {
      EXPECT_FLOAT_EQ(t.animator->GetFloat("Offset"), offset);
      EXPECT_FLOAT_EQ(t.speedParam(), stands ? 0.f : 1.6f);
    }
    Destroy(t.go);
    engine.Frame(kDt);
  }
}

// ---- pace --------------------------------------------------------------------------------

using VillagerPace = VillagerScene;

TEST_F(VillagerPace, FleesFromAnEnemyWithinTwelveUnitsElseStandsOrStrolls) {
  struct Case {
    const char* what;
    std::vector<Vec3> enemies;
    std::string tag;
    bool flees;
  };
  // The rows sit close to the limit: 12 units still counts as near and 12.5 does not. Height
  // counts too: for an enemy at (8, 10, 0) the distance is the root of 64 + 100, about 12.8, so
  // the villager does not flee although only 8 units separate them on the ground.
  const Case cases[] = {
      {"no enemy at all", {}, "Enemies", false},
      {"an enemy 5 units away", {{5.f, 0.f, 0.f}}, "Enemies", true},
      {"an enemy exactly 12 units away", {{0.f, 0.f, 12.f}}, "Enemies", true},
      {"an enemy 12.5 units away", {{12.5f, 0.f, 0.f}}, "Enemies", false},
      {"the nearer of two", {{30.f, 0.f, 0.f}, {0.f, 0.f, -8.f}}, "Enemies", true},
      {"8 units across but 10 up: 12.8 in a straight line", {{8.f, 10.f, 0.f}}, "Enemies", false},
      {"something untagged 3 units away", {{3.f, 0.f, 0.f}}, "Untagged", false},
  };
  for (const Case& c : cases) {
    std::vector<GameObject*> made;
    for (const Vec3& p : c.enemies) made.push_back(MakePoint("Enemy", p, c.tag));
    Townsperson t = MakeVillager({0.f, 0.f, 0.f});
    engine.Frame(kDt);  // set-up chooses a pace
    // Copied after the set-up frame, which makes draws of its own, so that the comparison covers
    // CheckDistance alone.
    const RandomGenerator before = Random::generator();
    t.villager->CheckDistance();
    if (c.flees) {
      EXPECT_FLOAT_EQ(t.agent->throttle, 1.f) << c.what;
      EXPECT_FLOAT_EQ(t.speedParam(), 4.f) << c.what;
      RandomGenerator expected = before;
      EXPECT_EQ(Random::generator().NextU32(), expected.NextU32()) << c.what << ": fleeing draws nothing";
    } else {
      // Throttle and Speed have to change together: 0 with 0, or 0.4 with 1.6. As with fleeing, at
      // 1 and 4, Speed is four times the throttle, and a mixture of two paces fails.
      const bool stands = t.agent->throttle == 0.f && t.speedParam() == 0.f;
      const bool strolls = t.agent->throttle == 0.4f && t.speedParam() == 1.6f;
      EXPECT_TRUE(stands || strolls) << c.what << ": throttle " << t.agent->throttle << ", Speed " << t.speedParam();
    }
    // The enemies of this row have to be gone before the next one, or the nearest enemy found
    // there could be a leftover.
    for (GameObject* g : made) Destroy(g);
    Destroy(t.go);
    engine.Frame(kDt);
  }
}

TEST_F(VillagerPace, StandsEightTimesInTenAndStrollsOtherwiseFromTheSeededService) {
  Townsperson t = MakeVillager({0.f, 0.f, 0.f});
  engine.Frame(kDt);
  int stands = 0;
  const int draws = 2000;
  for (int i = 0; i < draws; ++i) {
    // The choice is the service's next integer in 0..9, below 8 to stand.
    RandomGenerator next = Random::generator();
    const bool expectStand = next.Range(0, 10) < 8;
    // Called directly, so 2000 choices need no waiting. There is no enemy in the scene, so each
    // call makes its one draw.
    t.villager->CheckDistance();
    const bool stood = t.agent->throttle == 0.f && t.speedParam() == 0.f;
    const bool strolled = t.agent->throttle == 0.4f && t.speedParam() == 1.6f;
    ASSERT_TRUE(stood || strolled) << "draw " << i;
    ASSERT_EQ(stood, expectStand) << "draw " << i;
    stands += stood;
  }
  // The mean is 2000 x 0.8 = 1600 and the standard deviation about 17.9, so the margin of 80 on
  // either side is roughly four and a half deviations.
  EXPECT_GT(stands, 1520);
  EXPECT_LT(stands, 1680);
}

TEST_F(VillagerPace, PaceIsChosenAgainEveryTwoSecondsUnlessPaused) {
  Townsperson t = MakeVillager({0.f, 0.f, 0.f});
  engine.Frame(kDt);
  // At 30 units the enemy is out of range, so the villager starts out standing or strolling.
  GameObject* enemy = MakePoint("Enemy", {30.f, 0.f, 0.f}, "Enemies");
  Run(0.5f);
  enemy->transform()->SetPosition({6.f, 0.f, 0.f});
  // The pace was chosen at set-up, about 1.5 seconds ago by the end of this run, so the old one
  // still holds although the enemy is now 6 units away. The next 0.6 seconds bring the total to
  // 2.1, just past the next choice.
  Run(1.f);
  EXPECT_NE(t.speedParam(), 4.f) << "less than two seconds since the last choice";
  Run(0.6f);
  EXPECT_FLOAT_EQ(t.speedParam(), 4.f);
  EXPECT_FLOAT_EQ(t.agent->throttle, 1.f);

  t.villager->paused = true;
  Run(0.1f);
  EXPECT_FLOAT_EQ(t.agent->throttle, 0.f) << "a paused villager keeps still";
  EXPECT_FLOAT_EQ(t.speedParam(), 0.f);
  // Long enough for another choice to fall due. The enemy is still 6 units away, but a paused
  // villager must not start fleeing.
  Run(3.f);
  EXPECT_FLOAT_EQ(t.agent->throttle, 0.f);
}

// ---- auto runners ------------------------------------------------------------------------

using AutoRunner = VillagerScene;

TEST_F(AutoRunner, RunsStraightAheadOnGameTimeAndIsRemovedAfterItsTime) {
  struct Case {
    float speed;
    float destroyAfter;
    float timeScale;
    bool removed;
    bool agentOn;  // only runners above 0.5 units/s switch their crowd agent off
  };
  // A removal time of 0 means the runner is never removed. The last row is below the 0.5 limit, so
  // it keeps its crowd agent, and its removal time of 0.05 seconds has no effect.
  const Case cases[] = {
      {3.f, 2.f, 1.f, true, false},
      {3.f, 2.f, 0.5f, true, false},
      {3.f, 0.f, 1.f, false, false},
      {0.3f, 0.05f, 1.f, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", removed after " << c.destroyAfter << ", time scale "
                                    << c.timeScale);
    Townsperson t = MakeVillager({0.f, 0.f, 0.f}, [&](Townsperson& p) {
      p.villager->autoRunSpeed = c.speed;
      p.villager->autoDestroyTime = c.destroyAfter;
      // A quarter turn about y takes the forward direction from +z to +x, so the run shows in x
      // and any sideways drift in z.
      p.go->transform()->SetRotation(Quat(Vec3(0.f, 90.f * Mathf::Deg2Rad, 0.f)));  // facing +x
    });
    // The Ref turns false once the object is gone, which the plain pointer in t cannot show.
    Ref<GameObject> runner(t.go);
    Run(0.5f);
    EXPECT_TRUE(t.villager->paused) << "a runner waits for the first touch";
    EXPECT_EQ(t.agent->enabled(), c.agentOn);
    EXPECT_LT(glm::length(t.go->transform()->position()), 1e-4f);
    const float throttle = t.agent->throttle;
    t.villager->CheckDistance();
    EXPECT_FLOAT_EQ(t.agent->throttle, throttle) << "a runner never chooses a flocking pace";

    engine.SetTimeScale(c.timeScale);
    t.villager->paused = false;  // what the game loop does at the first touch
    Run(1.f);
    const Vec3 p = t.go->transform()->position();
    // For the second row the runner covers 3 x 0.5 x 1 = 1.5 units. The tolerance is worth 0.06
    // seconds of running, here 0.18 units.
    EXPECT_NEAR(p.x, c.speed * c.timeScale * 1.f, 0.06f * c.speed);
    EXPECT_NEAR(p.z, 0.f, 1e-3f);
    EXPECT_FLOAT_EQ(t.speedParam(), c.speed);
    // It has run 1 s of real time; its time to go is counted in game time.
    const float gameLeft = c.destroyAfter - c.timeScale * 1.f;
    if (c.removed) {
      // The two runs stop just before and just after the removal. In the second row 2 - 0.5 = 1.5
      // seconds of game time are left, so the first lasts 1.4 / 0.5 = 2.8 real seconds and the
      // next 0.4, ending 0.1 game seconds past the due time.
      Run((gameLeft - 0.1f) / c.timeScale);
      EXPECT_TRUE(runner) << "not yet";
      Run(0.2f / c.timeScale);
      EXPECT_FALSE(runner) << "removed";
    } else {
      Run(4.f);
      EXPECT_TRUE(runner);
    }
    // The time scale belongs to the engine and not to the villager, so it is put back before the
    // next row starts.
    engine.SetTimeScale(1.f);
    if (runner) Destroy(runner.get());
    engine.Frame(kDt);
  }
}

// A runner is not among the villagers the level counts, so its death does not count
// against the villagers still alive; it still dies and is announced.
TEST_F(AutoRunner, DeathIsAnnouncedButNotCountedAgainstTheVillagersToSave) {
  Townsperson standing = MakeVillager({-5.f, 0.f, 0.f});
  Townsperson runner = MakeVillager({0.f, 0.f, 0.f}, [](Townsperson& p) { p.villager->autoRunSpeed = 3.f; });
  Run(0.5f);
  Villager::VillagersSpawned = 1;  // the game loop counts the standing one only
  runner.villager->paused = false;
  Run(0.5f);
  const float now = Time::time();
  runner.villager->Die();
  EXPECT_TRUE(runner.villager->dead());
  EXPECT_FALSE(runner.go->activeSelf());
  EXPECT_EQ(deaths, 1);
  EXPECT_FLOAT_EQ(Villager::LastVillagerKilledTime, now);
  EXPECT_EQ(Villager::VillagersKilled, 0);
  EXPECT_EQ(Villager::VillagersSpawned - Villager::VillagersKilled, 1) << "the standing villager is still alive";
  // The same call on a standing villager does raise the count, so the 0 above comes from the other
  // one being a runner. It also works right after that death and with play not started: the grace
  // rules apply to touches, not to Die itself.
  standing.villager->Die();
  EXPECT_EQ(Villager::VillagersKilled, 1);
}

// ---- death by an enemy's touch --------------------------------------------------------------

using VillagerDeath = VillagerScene;

// An enemy walks through a line of villagers: the first, touched within 5 s of the
// start of play, survives; of the two it reaches later, one right after the other, only
// the first dies.
TEST_F(VillagerDeath, WalkingEnemyKillsOnlyAfterTheGraceAndOneASecond) {
  GameObject* post = MakePoint("Post", {27.f, 0.f, 0.f});
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [&](Enemy& en) {
    en.character->patrolTargets = {post->transform()};
    // Holds the enemy at the origin while everything settles. It is released right after the start
    // of play is noted, so its walk and the grace begin together.
    en.character->waiting = true;
  });
  e.root->tag = "Enemies";
  // The distances make the timing: 4 units are covered within the 5 seconds of grace, 20 units
  // take longer, and the 0.6 units between the last two take less than a second. A different
  // walking speed for the enemy could break the test with the rules unchanged.
  Townsperson early = MakeVillager({4.f, 0.f, 0.f});
  Townsperson first = MakeVillager({20.f, 0.f, 0.f});
  Townsperson second = MakeVillager({20.6f, 0.f, 0.f});
  Run(0.5f);
  // After the first death two are still alive, which at level 0 allows another kill, so there it
  // is the one second rule that spares the second villager.
  Villager::VillagersSpawned = 3;  // the game loop's count
  Villager::StartPlayTime = Time::time();
  e.character->waiting = false;

  float firstDiedAt = -1.f;
  float passedEarlyAt = -1.f;
  // The condition doubles as a recorder. Each time starts at -1 and is written once, when its
  // event is first seen; the run ends when the enemy is past all three.
  RunUntil(15.f, [&] {
    const float x = e.root->transform()->position().x;
    if (passedEarlyAt < 0.f && x > 4.5f) passedEarlyAt = Time::time();
    if (firstDiedAt < 0.f && first.villager->dead()) firstDiedAt = Time::time();
    return x > 22.f;
  });
  ASSERT_GT(e.root->transform()->position().x, 22.f) << "the enemy walked through all three";
  ASSERT_GT(passedEarlyAt, 0.f);
  EXPECT_LT(passedEarlyAt - Villager::StartPlayTime, 5.f) << "the first touch came within the grace";
  EXPECT_FALSE(early.villager->dead());
  EXPECT_TRUE(first.villager->dead());
  EXPECT_FALSE(second.villager->dead()) << "touched less than a second after the other died";
  EXPECT_TRUE(second.go->activeSelf());

  EXPECT_EQ(Villager::VillagersKilled, 1);
  EXPECT_FLOAT_EQ(Villager::LastVillagerKilledTime, firstDiedAt);
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(first.go->activeSelf());
  EXPECT_FALSE(first.agent->enabled());
}

TEST_F(VillagerDeath, GraceRulesDecideWhetherATouchKills) {
  struct Case {
    const char* what;
    int level;
    int alive;
    float sinceStart;      // < 0: play has not started
    float sinceLastDeath;  // < 0: nobody died yet
    bool paused;
    bool byBodyPart;
    bool dies;
  };
  // The first seven rows have level 0 and five alive, so only the rule they name can decide. The
  // later rows are past the 5 seconds and vary the number alive: at level 0 the last one is spared
  // for 40 seconds, level 1 needs more than two alive, level 2 more than three, and at level 3 one
  // of two may die.
  const Case cases[] = {
      {"before play starts", 0, 5, -1.f, -1.f, false, true, false},
      {"4.9 s into play", 0, 5, 4.9f, -1.f, false, true, false},
      {"5.1 s into play", 0, 5, 5.1f, -1.f, false, true, true},
      {"paused", 0, 5, 10.f, -1.f, true, true, false},
      {"touched by something else", 0, 5, 10.f, -1.f, false, false, false},
      {"another died 0.5 s ago", 0, 5, 10.f, 0.5f, false, true, false},
      {"another died 1.1 s ago", 0, 5, 10.f, 1.1f, false, true, true},
      {"level 0, the last one, 39 s into play", 0, 1, 39.f, -1.f, false, true, false},
      {"level 0, the last one, 40.5 s into play", 0, 1, 40.5f, -1.f, false, true, true},
      {"level 0, two alive", 0, 2, 10.f, -1.f, false, true, true},
      {"level 1, two alive", 1, 2, 10.f, -1.f, false, true, false},
      {"level 1, three alive", 1, 3, 10.f, -1.f, false, true, true},
      {"level 2, three alive", 2, 3, 10.f, -1.f, false, true, false},
      {"level 2, four alive", 2, 4, 10.f, -1.f, false, true, true},
      {"level 3, two alive", 3, 2, 10.f, -1.f, false, true, true},
  };
  // The enemy and the crate stand 40 units from the villager, so nothing touches it by itself; the
  // touch is the direct call further down.
  Enemy e = StandingEnemy({-20.f, 0.f, 0.f});
  GameObject* crate = MakePoint("Crate", {-20.f, 0.f, 5.f});
  AddTriggerBox(crate, Vec3(1.f));
  // The start time is worked out backwards from the present, and a negative one would read as play
  // not started. After 45 seconds the longest row still gives 45 - 40.5 = 4.5.
  engine.RunSeconds(45.f, 0.25f);  // room on the clock for the 40 s rule
  Collider* part = ColliderOf(e.part(BodyPartType::Torso));
  Collider* other = crate->GetComponent<Collider>();
  ASSERT_TRUE(part && other);

  for (const Case& c : cases) {
    Townsperson t = MakeVillager({20.f, 0.f, 0.f});
    // The villager sets itself up in this frame, before the row's values are written, so set-up
    // cannot change them.
    engine.Frame(kDt);
    const float now = Time::time();
    manager->LevelIndex = c.level;
    // The number alive is spawned minus killed, so with no deaths the spawned count is the number
    // wanted.
    Villager::VillagersSpawned = c.alive;
    Villager::VillagersKilled = 0;
    Villager::StartPlayTime = c.sinceStart < 0.f ? -1.f : now - c.sinceStart;
    Villager::LastVillagerKilledTime = c.sinceLastDeath < 0.f ? -1.f : now - c.sinceLastDeath;
    const float lastBefore = Villager::LastVillagerKilledTime;
    const int deathsBefore = deaths;
    t.villager->paused = c.paused;

    // No frame runs between reading the clock and this call, so a death has to be stamped with
    // exactly that time.
    t.villager->OnTriggerEnter(c.byBodyPart ? part : other);

    EXPECT_EQ(t.villager->dead(), c.dies) << c.what;
    EXPECT_EQ(t.go->activeSelf(), !c.dies) << c.what;
    EXPECT_EQ(Villager::VillagersKilled, c.dies ? 1 : 0) << c.what;
    EXPECT_EQ(deaths - deathsBefore, c.dies ? 1 : 0) << c.what;
    EXPECT_FLOAT_EQ(Villager::LastVillagerKilledTime, c.dies ? now : lastBefore) << c.what;
    Destroy(t.go);
    engine.Frame(kDt);
  }
}

TEST_F(VillagerDeath, DiesOnceAndIsRemovedTwoRealSecondsLaterOnlyWithAFeedback) {
  for (const bool withFeedback : {true, false}) {
    SCOPED_TRACE(withFeedback ? "with a death feedback" : "without one");
    FeedbackPlayer* feedback = nullptr;
    if (withFeedback) {
      feedback = GameObject::Create("DeathEffects")->AddComponent<FeedbackPlayer>();
      FeedbackStep later;
      later.type = FeedbackType::ScalePunch;
      // A step that starts after 1 second keeps the feedback busy, so it is still playing when
      // checked right after the death.
      later.delay = 1.f;
      feedback->feedbacks.push_back(later);
    }
    Townsperson t = MakeVillager({0.f, 0.f, 0.f}, [&](Townsperson& p) { p.villager->deathFeedback = feedback; });
    Ref<GameObject> body(t.go);
    Run(0.5f);
    Villager::VillagersKilled = 0;
    deaths = 0;
    engine.SetTimeScale(0.25f);  // the removal waits for real time, not game time
    const float diedAt = Time::time();
    t.villager->Die();
    t.villager->Die();
    EXPECT_EQ(Villager::VillagersKilled, 1) << "a second death is not counted";
    EXPECT_EQ(deaths, 1);
    EXPECT_FLOAT_EQ(Villager::LastVillagerKilledTime, diedAt);
    EXPECT_TRUE(t.villager->dead());
    EXPECT_FALSE(t.go->activeSelf());
    EXPECT_FALSE(t.agent->enabled());
    if (feedback) {
      EXPECT_TRUE(feedback->IsPlaying());
    }

    // This counts real seconds. The checks at 1.9 and 2.1 lie on either side of the removal at 2;
    // at a quarter of normal speed only about 0.5 seconds of game time have passed by then, so a
    // delay in game time would fail the second check.
    Run(1.9f);
    EXPECT_TRUE(body);
    Run(0.2f);
    EXPECT_EQ(bool(body), !withFeedback);
    Run(2.f);
    EXPECT_EQ(bool(body), !withFeedback) << "without a feedback it stays, switched off";
    engine.SetTimeScale(1.f);
    if (body) Destroy(body.get());
    if (feedback) Destroy(feedback->gameObject());
    engine.Frame(kDt);
  }
}

// A kill makes the enemy stomp two times in ten, never while it carries a prop it took
// less than 8 s ago.
TEST_F(VillagerDeath, EnemyStompsOnTwoKillsInTenUnlessItHoldsAFreshProp) {
  Enemy e = StandingEnemy({-20.f, 0.f, 0.f});
  // Each kill sets the start of play 10 seconds back, and with less on the clock that would be
  // negative and read as not started.
  Run(11.f);  // play can have started 10 s ago
  Collider* part = ColliderOf(e.part(BodyPartType::LegLowerLeft));
  // One kill: whether it stomped, and whether the service's draw said it should.
  auto kill = [&](bool& stomped, bool& drawSaysStomp) {
    Townsperson t = MakeVillager({20.f, 0.f, 0.f});
    engine.Frame(kDt);
    // With so many alive, the rule that spares the last villagers cannot hold a kill back.
    Villager::VillagersSpawned = 100;
    Villager::VillagersKilled = 0;
    Villager::StartPlayTime = Time::time() - 10.f;
    // Forgets the previous death, so kills can follow each other without waiting out the second
    // between them.
    Villager::LastVillagerKilledTime = -1.f;
    // A trigger still set from an earlier kill would be taken for a new stomp.
    e.animator->ResetTrigger("Stomping");
    RandomGenerator next = Random::generator();
    // The copy is taken after the villager's set-up frame, so the number it gives is the one the
    // touch will draw. Of 0 to 9, only 8 and 9 mean a stomp.
    drawSaysStomp = next.Range(0, 10) >= 8;
    t.villager->OnTriggerEnter(part);
    EXPECT_TRUE(t.villager->dead());
    stomped = e.animator->GetBool("Stomping");
    Destroy(t.go);
  };

  int stomps = 0, wanted = 0;
  for (int i = 0; i < 40; ++i) {
    bool stomped = false, drawSays = false;
    kill(stomped, drawSays);
    EXPECT_EQ(stomped, drawSays) << "kill " << i;
    stomps += stomped;
  }
  // Forty kills at two in ten give 8 stomps on average. The exact match is checked for each kill
  // above; these bounds only make sure that both outcomes are likely to have been seen.
  EXPECT_GT(stomps, 0);
  EXPECT_LT(stomps, 20);

  GameObject* prop = MakePoint("Barrel", {-19.f, 0.f, 0.f});
  e.character->SetInteractionObject(prop);
  ASSERT_TRUE(e.character->HasInteractionObject());
  for (int i = 0; i < 40; ++i) {
    bool stomped = false, drawSays = false;
    kill(stomped, drawSays);
    EXPECT_FALSE(stomped) << "kill " << i << " with a fresh prop";
    // What the draw would have asked for is counted even though no stomp follows. If no draw had
    // asked for one, the loop would show nothing about the prop.
    wanted += drawSays;
  }
  EXPECT_GT(wanted, 0) << "some of those kills would have stomped";

  Run(8.5f);  // real time: the prop is forgotten
  bool stomped = false, drawSays = false;
  // A single kill has only two chances in ten, so this repeats until the draw asks for a stomp.
  // The loop then ends, and stomped holds the outcome of that last kill.
  for (int i = 0; i < 40 && !drawSays; ++i) kill(stomped, drawSays);
  ASSERT_TRUE(drawSays);
  EXPECT_TRUE(stomped) << "an old prop no longer holds the stomp back";
}

// ---- help bubble and celebration ---------------------------------------------------------------

using VillagerHelp = VillagerScene;

TEST_F(VillagerHelp, BubbleShowsFromTimeToTimeAndHidesAgain) {
  GameObject* help = nullptr;
  MakeVillager({0.f, 0.f, 0.f}, [&](Townsperson& p) {
    help = GameObject::Create("Help", p.go->transform());
    // Hidden to begin with, so the first time it is seen active the villager must have shown it.
    help->SetActive(false);
    p.villager->helpText = help;
  });
  engine.Frame(kDt);
  const float start = Time::time();
  float shownAt = -1.f, hiddenAt = -1.f, shownAgainAt = -1.f;
  // The first wait and the time from one showing to the next are at most 35 seconds each, 70
  // together, so 80 is enough to see the bubble come back.
  RunUntil(80.f, [&] {
    const bool on = help->activeSelf();
    // Each time is noted once, and the later ones only after the one before them, which keeps
    // shown, hidden and shown again in order.
    if (shownAt < 0.f && on) shownAt = Time::time();
    if (shownAt >= 0.f && hiddenAt < 0.f && !on) hiddenAt = Time::time();
    if (hiddenAt >= 0.f && shownAgainAt < 0.f && on) shownAgainAt = Time::time();
    return shownAgainAt >= 0.f;
  });
  ASSERT_GE(shownAgainAt, 0.f);
  // The first showing comes 1 to 35 seconds after the start, each stay lasts 1.5 to 3 seconds, and
  // the next showing comes 5 to 35 seconds after the last one began, not after it ended. The slack
  // of a frame or two is there because changes are seen only once a frame.
  EXPECT_GE(shownAt - start, 1.f - kDt);
  EXPECT_LE(shownAt - start, 35.f + 2.f * kDt);
  EXPECT_GE(hiddenAt - shownAt, 1.5f - kDt);
  EXPECT_LE(hiddenAt - shownAt, 3.f + 2.f * kDt);
  EXPECT_GE(shownAgainAt - shownAt, 5.f - kDt);
  EXPECT_LE(shownAgainAt - shownAt, 35.f + 2.f * kDt);
}

TEST_F(VillagerHelp, CelebrationStopsTheVillagerAndRemovesItsBubble) {
  GameObject* help = nullptr;
  Townsperson t = MakeVillager({0.f, 0.f, 0.f}, [&](Townsperson& p) {
    help = GameObject::Create("Help", p.go->transform());
    p.villager->helpText = help;
  });
  Ref<GameObject> bubble(help);
  // An enemy this close keeps the villager fleeing, which is confirmed before the celebration. The
  // later drop to 0 then cannot be a chance choice to stand.
  GameObject* enemy = MakePoint("Enemy", {3.f, 0.f, 0.f}, "Enemies");
  Run(0.1f);
  ASSERT_FLOAT_EQ(t.speedParam(), 4.f);
  t.villager->Celebrate();
  Run(0.1f);
  EXPECT_TRUE(t.animator->GetBool("Victory"));
  EXPECT_TRUE(t.villager->paused);
  EXPECT_FALSE(bubble) << "the bubble is gone for good";
  EXPECT_FLOAT_EQ(t.speedParam(), 0.f);
  EXPECT_FLOAT_EQ(t.agent->throttle, 0.f);
  Destroy(enemy);
}

// ---- reaction bubbles ---------------------------------------------------------------------

using ReactionBubbles = VillagerScene;

TEST_F(ReactionBubbles, AtMostTwoShowAndCloseOnesAreDrawnAtHalfSize) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();

  // The camera is at the origin, so these are the distances to it. 39 and 40 lie on either side of
  // the limit for half size.
  const float distances[] = {39.f, 40.f, 10.f, 50.f};
  std::vector<GameObject*> bubbles;
  for (float d : distances) {
    GameObject* b = GameObject::Create("Bubble");
    b->SetActive(false);
    b->transform()->SetPosition({0.f, 0.f, d});
    // The authored scale is 2, so half size reads 1 and a second halving would read 0.5.
    b->transform()->SetLocalScale(Vec3(2.f));
    b->AddComponent<VillagerReactionBubble>();
    bubbles.push_back(b);
  }
  // No frame runs before the checks, so each bubble is accepted or switched off again within its
  // own SetActive call. The order of the calls decides who gets the two places, not the distance:
  // the one at 10 units is refused.
  for (GameObject* b : bubbles) b->SetActive(true);  // four shown at once
  EXPECT_TRUE(bubbles[0]->activeSelf());
  EXPECT_TRUE(bubbles[1]->activeSelf());
  EXPECT_FALSE(bubbles[2]->activeSelf()) << "two others were showing";
  EXPECT_FALSE(bubbles[3]->activeSelf()) << "two others were showing";
  EXPECT_FLOAT_EQ(bubbles[0]->transform()->localScale().x, 1.f) << "39 units away: half size";
  EXPECT_FLOAT_EQ(bubbles[1]->transform()->localScale().x, 2.f) << "40 units away: full size";

  // With one of the two gone, the next one shows; its size is the authored one each
  // time, never halved twice.
  bubbles[1]->SetActive(false);
  bubbles[0]->SetActive(false);
  bubbles[0]->SetActive(true);
  EXPECT_FLOAT_EQ(bubbles[0]->transform()->localScale().x, 1.f);
  // Moved beyond the limit between two showings, the bubble has to return to the full 2. The size
  // is worked out again at every showing, from the distance at that time.
  bubbles[0]->transform()->SetPosition({0.f, 0.f, 45.f});
  bubbles[0]->SetActive(false);
  bubbles[0]->SetActive(true);
  EXPECT_FLOAT_EQ(bubbles[0]->transform()->localScale().x, 2.f);
  // Bubble 1 is still hidden, so one of the two places is free and the bubble refused earlier can
  // now take it.
  bubbles[2]->SetActive(true);
  EXPECT_TRUE(bubbles[2]->activeSelf());
  EXPECT_FLOAT_EQ(bubbles[2]->transform()->localScale().x, 1.f);
}

// ---- flocking ------------------------------------------------------------------------------

using VillagerFlock = VillagerScene;

// The crowd area reaches past the navigation surface's edge (x = 30): fleeing villagers
// keep inside the area and on the surface.
TEST_F(VillagerFlock, FleeingVillagersStayInsideTheirAreaOnTheSurface) {
  GameObject* areaObject = GameObject::Create("Crowd");
  areaObject->transform()->SetPosition({26.f, 0.f, 0.f});
  auto* area = areaObject->AddComponent<CrowdArea>();
  // Centred at x = 26 and 10 wide, the area runs from 21 to 31, one unit beyond the surface.
  area->size = {10.f, 4.f, 10.f};
  StandingEnemy({17.f, 0.f, 0.f});

  std::vector<Townsperson> flock;
  // Two rows of three, at x = 23, 24.5 and 26 and z = -1 and 1. The farthest starts about 9.1
  // units from the enemy, so all six are within the 12 at which villagers flee.
  for (int i = 0; i < 6; ++i)
    flock.push_back(MakeVillager({23.f + float(i % 3) * 1.5f, 0.f, float(i / 3) * 2.f - 1.f},
                                 [&](Townsperson& p) { p.agent->area = area; }));
  Run(0.1f);
  // The path is added up frame by frame, because a villager going round inside the area can walk
  // far and still end near where it began.
  std::vector<float> walked(flock.size(), 0.f);
  std::vector<Vec3> last;
  for (const Townsperson& t : flock) last.push_back(t.go->transform()->position());
  int outside = 0, offSurface = 0;
  for (int frame = 0; frame < 20 * 60; ++frame) {
    engine.Frame(kDt);
    for (size_t i = 0; i < flock.size(); ++i) {
      const Vec3 p = flock[i].go->transform()->position();
      walked[i] += FlatDistance(p, last[i]);
      last[i] = p;
      // The area alone would let x up to 31 pass, so the edge of the surface is checked as well.
      // Testing every frame also catches a villager that leaves and comes back.
      if (!area->ContainsXZ(p) || p.x > 30.f) ++outside;
      if (!flock[i].agent->isOnNavMesh()) ++offSurface;
    }
  }
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(offSurface, 0);
  for (size_t i = 0; i < flock.size(); ++i) {
    EXPECT_FLOAT_EQ(flock[i].agent->throttle, 1.f) << i << " flees the enemy 6 to 11 units away";
    EXPECT_GT(walked[i], 10.f) << i;
  }

  // Paused, they come to a stop.
  for (const Townsperson& t : flock) t.villager->paused = true;
  // The first second is for slowing down and is not measured; only movement during the one after
  // it counts.
  Run(1.f);
  for (size_t i = 0; i < flock.size(); ++i) last[i] = flock[i].go->transform()->position();
  Run(1.f);
  for (size_t i = 0; i < flock.size(); ++i)
    EXPECT_LT(FlatDistance(flock[i].go->transform()->position(), last[i]), 1e-3f) << i;
}

}  // namespace
}  // namespace chartest
