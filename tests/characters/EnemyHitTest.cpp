// What a hit does to an enemy: the part goes, same-coloured parents and dependent
// parts follow, the figure collapses with two or three shootable parts left, and a
// dead enemy is announced once and removed 6 s later.
#include "CharacterFixture.h"

namespace chartest {
namespace {

using EnemyHits = CharacterScene;
using B = BodyPartType;

// Separates what a hit does within the call from what may wait for a frame: the flags and the
// material are checked straight after Hit, the collider one frame later.
TEST_F(EnemyHits, HitPartGoesTransparentAndLosesItsCollider) {
  Enemy e = MakeEnemy({0.f, 0.f, 0.f});
  Run(0.1f);
  BodyPart* arm = e.part(B::ArmLowerLeft);
  const int slot = arm->subMeshIndex;
  // Checked beforehand, because the comparison with the transparent material after the hit would
  // prove nothing if the slot had started out with it.
  EXPECT_NE(e.renderer->materials[size_t(slot)].get(), transparent);
  EXPECT_TRUE(arm->IsShootable());
  arm->Hit(false);
  EXPECT_TRUE(arm->IsDestroyed());
  EXPECT_FALSE(arm->IsShootable());
  EXPECT_EQ(e.renderer->materials[size_t(slot)].get(), transparent);
  engine.Frame(kDt);
  EXPECT_FALSE(HasEnabledCollider(arm->gameObject()));
  arm->Hit(false);  // a second hit does nothing
  // One of ten parts is gone. The arm's colour 4 is worn by no other part, so nothing fell with
  // it, and the repeated hit must not lower the count again.
  EXPECT_EQ(e.character->getNumShootableParts(), 9);
}

// Being a parent means listing the other part in dependentParts, so this hit travels upwards, from
// the lower arm to the upper arm that lists it. The parent's state is read with no frame in
// between: it must fall within the Hit call.
TEST_F(EnemyHits, SameColouredParentFallsWithTheHitPart) {
  struct Case {
    const char* name;
    int parentColour;
    bool parentFalls;
  };
  for (const Case c : {Case{"same colour", 4, true}, Case{"other colour", 2, false}}) {
    std::vector<PartLook> looks = TenParts();
    looks[size_t(B::ArmUpperLeft)].colorIndex = c.parentColour;  // ArmLowerLeft wears colour 4
    Enemy e = MakeEnemy({0.f, 0.f, 0.f}, looks, [](Enemy& en) {
      en.part(B::ArmUpperLeft)->dependentParts = {en.part(B::ArmLowerLeft)};
    });
    Run(0.1f);
    e.part(B::ArmLowerLeft)->Hit(false);
    EXPECT_EQ(e.part(B::ArmUpperLeft)->IsDestroyed(), c.parentFalls) << c.name;
    EXPECT_FALSE(e.part(B::Torso)->IsDestroyed()) << c.name;
    // Both cases share one engine, so the old enemy is destroyed and given a few frames to go
    // before the next is built on the same spot.
    Destroy(e.root);
    Run(0.1f);
  }
}

TEST_F(EnemyHits, DependentPartsFollowOnTheirSchedule) {
  // Fewer than four follow 0.12 s apart from 0.25 s; four or more go at 0.1 s and
  // then all together at 0.16 s. Each waits dependentPartsDelay more.
  struct Case {
    int count;
    float delay;
    std::vector<float> due;
  };
  // The third of three dependents is due at 0.25 + 2 * 0.12 = 0.49 s. With a delay of 0.5 s the
  // first of two is due at 0.25 + 0.5 = 0.75 s.
  const Case cases[] = {{3, 0.f, {0.25f, 0.37f, 0.49f}}, {5, 0.f, {0.1f, 0.16f, 0.16f, 0.16f, 0.16f}},
                        {2, 0.5f, {0.75f, 0.87f}}};
  // A case takes its dependents from the front of this list, so its length limits the largest
  // count a case may use.
  const B children[] = {B::Head, B::ArmUpperLeft, B::ArmUpperRight, B::LegUpperLeft, B::LegUpperRight};
  for (const Case& c : cases) {
    Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [&](Enemy& en) {
      for (int i = 0; i < c.count; ++i) en.part(B::Torso)->dependentParts.emplace_back(en.part(children[i]));
      en.part(B::Torso)->dependentPartsDelay = c.delay;
    });
    Run(0.1f);
    const float t0 = engine.unscaledTime();
    e.part(B::Torso)->Hit(false);
    for (int i = 0; i < c.count; ++i) {
      BodyPart* dep = e.part(children[i]);
      // The marking happens inside Hit and the destruction later. In between, a dependent still
      // stands but its colour is no longer offered.
      EXPECT_TRUE(dep->willBeDestroyedSoon);
      EXPECT_FALSE(dep->IsCandidateForColor()) << "the gun stops offering its colour at once";
      EXPECT_FALSE(dep->IsDestroyed());
    }
    std::vector<float> fell(size_t(c.count), -1.f);
    // The callback returns false so that the run lasts the full 2 s, and it notes when each part
    // is first seen destroyed. It is polled between frames, which is why the comparison below
    // allows one frame. A part that never falls keeps -1 and fails.
    RunUntil(2.f, [&] {
      for (int i = 0; i < c.count; ++i)
        if (fell[size_t(i)] < 0.f && e.part(children[i])->IsDestroyed()) fell[size_t(i)] = engine.unscaledTime() - t0;
      return false;
    });
    for (int i = 0; i < c.count; ++i)
      EXPECT_NEAR(fell[size_t(i)], c.due[size_t(i)], kDt + 1e-3f) << c.count << " dependents, entry " << i;
    Destroy(e.root);
    Run(0.1f);
  }
}

TEST_F(EnemyHits, AlreadyDestroyedDependentIsNotScheduledAgain) {
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [](Enemy& en) {
    en.part(B::LegUpperLeft)->dependentParts = {en.part(B::LegLowerLeft)};
  });
  Run(0.1f);
  e.part(B::LegLowerLeft)->Hit(false);
  // Cleared by hand so that the check at the end sees only what the upper leg's hit does. The two
  // legs differ in colour, 2 and 0, so the first hit leaves the upper one standing.
  e.part(B::LegLowerLeft)->willBeDestroyedSoon = false;
  e.part(B::LegUpperLeft)->Hit(false);
  EXPECT_FALSE(e.part(B::LegLowerLeft)->willBeDestroyedSoon);
}

TEST_F(EnemyHits, HeadHitMarksEveryPartAsDestroyedSoon) {
  GameObject* alert = nullptr;
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [&](Enemy& en) {
    alert = GameObject::Create("Alert", en.root->transform());
    en.character->alert = alert;
  });
  Run(0.1f);
  // The alert may be deleted during the next frame, so its handle is kept and the registry is
  // asked, rather than touching the pointer afterwards.
  const ObjectHandle alertHandle = alert->handle();
  e.part(B::Head)->Hit(false);
  // The figure is doomed but not yet dead: the head hit changes the second answer at once, while
  // the first stays true until the collapse.
  EXPECT_TRUE(e.character->isAlive());
  EXPECT_FALSE(e.character->isAliveAndWillNotDieSoon());
  engine.Frame(kDt);
  EXPECT_FALSE(ObjectRegistry::IsAlive(alertHandle)) << "the alert goes with the head";
}

TEST_F(EnemyHits, CollapseWithTwoOrThreeShootablePartsLeft) {
  // Parts hit one after the other until `left` shootable parts remain; 1.5 s later
  // the figure collapses only for 2 or 3.
  struct Case {
    int left;
    bool collapses;
  };
  // The torso is left out and the head comes last. Even the longest case makes only 10 - 2 = 8
  // hits and stops at the upper right leg, so the head is never hit and cannot doom the figure by
  // itself.
  const B order[] = {B::ArmLowerLeft, B::ArmLowerRight, B::ArmUpperLeft, B::ArmUpperRight, B::LegLowerLeft,
                     B::LegLowerRight, B::LegUpperLeft, B::LegUpperRight, B::Head};
  for (const Case c : {Case{4, false}, Case{3, true}, Case{2, true}}) {
    Enemy e = MakeEnemy({0.f, 0.f, 0.f});
    Run(0.1f);
    for (int i = 0; i < 10 - c.left; ++i) e.part(order[i])->Hit(false);
    ASSERT_EQ(e.character->getNumShootableParts(), c.left);
    // Just past the check 1.5 s after the hits, which all land in the same moment.
    Run(1.6f);
    EXPECT_EQ(e.character->getNumShootableParts(), c.collapses ? 0 : c.left) << c.left << " left";
    EXPECT_EQ(e.character->isAlive(), !c.collapses) << c.left << " left";
    if (c.collapses) {
      for (const Ref<BodyPart>& p : e.character->bodyParts())
        EXPECT_EQ(e.renderer->materials[size_t(p->subMeshIndex)].get(), transparent);
    }
    Destroy(e.root);
    Run(0.1f);
  }
}

// Six limbs are hit, leaving the head, the two upper legs and the armoured torso. Armour does not
// count as shootable, so three remain and the collapse is due.
TEST_F(EnemyHits, CollapseAlsoTakesIndestructibleParts) {
  // Armour hanging on the last parts must not keep the figure alive for ever.
  std::vector<PartLook> looks = TenParts();
  looks[size_t(B::Torso)].indestructible = true;
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, looks);
  Run(0.1f);
  EXPECT_FALSE(e.part(B::Torso)->IsShootable());
  EXPECT_TRUE(e.part(B::Torso)->IsShootableOrIndestructible());
  for (B t : {B::ArmLowerLeft, B::ArmLowerRight, B::ArmUpperLeft, B::ArmUpperRight, B::LegLowerLeft, B::LegLowerRight})
    e.part(t)->Hit(false);
  ASSERT_EQ(e.character->getNumShootableParts(), 3);
  Run(1.6f);
  EXPECT_TRUE(e.part(B::Torso)->IsDestroyed());
  EXPECT_FALSE(e.character->isAlive());
}

// A weak spot (the cyclops's eye, on its head) must not keep a fallen figure alive:
// the gun offers no colour for it once its part is marked, so nothing could end it.
TEST_F(EnemyHits, CollapseAlsoBreaksTheWeakSpots) {
  struct Case {
    const char* what;
    std::vector<B> hits;
  };
  const Case cases[] = {
      {"the head hit beside its eye", {B::Head}},
      {"limbs down to three parts",
       {B::ArmLowerLeft, B::ArmLowerRight, B::ArmUpperLeft, B::ArmUpperRight, B::LegLowerLeft, B::LegLowerRight,
        B::LegUpperLeft}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WeakSpot* spot = nullptr;
    Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [&](Enemy& en) {
      GameObject* g = GameObject::Create("Eye", en.part(B::Head)->transform());
      AddTriggerBox(g, Vec3(0.1f));
      spot = g->AddComponent<WeakSpot>();
      spot->bodyPart = en.part(B::Head);
    });
    Run(0.1f);
    for (B t : c.hits) e.part(t)->Hit(false);
    EXPECT_TRUE(e.character->isAlive());
    Run(1.6f);
    // The pointer is still good here: a dead enemy stays for 6 s, and this one died well under 2 s
    // ago.
    EXPECT_TRUE(spot->destroyed());
    EXPECT_FALSE(e.character->isAlive());
    Destroy(e.root);
    Run(0.1f);
  }
}

// Figures that must go at the check 1.5 s after a hit although they do not have two
// or three shootable parts left: one doomed by a head hit, and one whose shootable
// parts all went in one moment, leaving only its armour.
TEST_F(EnemyHits, CollapseAtTheNextCheckWhenNothingCanBeShotAnyMore) {
  struct Case {
    const char* name;
    std::vector<B> armour;
    std::vector<B> hitAtOnce;
  };
  const Case cases[] = {
      {"head hit", {}, {B::Head}},
      {"all shootable parts at once, armour left",
       {B::Head, B::Torso, B::LegUpperRight},
       {B::ArmUpperLeft, B::ArmUpperRight, B::ArmLowerLeft, B::ArmLowerRight, B::LegUpperLeft, B::LegLowerLeft,
        B::LegLowerRight}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PartLook> looks = TenParts();
    for (B t : c.armour) looks[size_t(t)].indestructible = true;
    Enemy e = MakeEnemy({0.f, 0.f, 0.f}, looks);
    Run(0.1f);
    for (B t : c.hitAtOnce) e.part(t)->Hit(false);
    // The two runs straddle the check at 1.5 s: 1.3 s is still before it and 1.6 s in total is
    // past it.
    Run(1.3f);
    EXPECT_TRUE(e.character->isAlive()) << "not before the check";
    Run(0.3f);
    EXPECT_FALSE(e.character->isAlive());
    for (const Ref<BodyPart>& p : e.character->bodyParts()) EXPECT_TRUE(p->IsDestroyed()) << int(p->bodyPartType);
    Destroy(e.root);
    Run(0.1f);
  }
}

TEST_F(EnemyHits, DeathIsAnnouncedOnceWithoutFeedbackAndTheEnemyGoesSixSecondsLater) {
  Enemy e = MakeEnemy({0.f, 0.f, 0.f});
  int deaths = 0;
  e.character->OnDeath.AddListener([&] { ++deaths; });
  Run(0.1f);
  // At this scale the 6.1 s run below amount to only about 1.2 s of game time, so a removal timed
  // by the scaled clock would leave the enemy standing at the last check.
  engine.SetTimeScale(0.2f);  // slow motion does not delay the removal
  for (const Ref<BodyPart>& p : e.character->bodyParts()) p->DestroyPart(false);
  engine.Frame(kDt);
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(e.character->deadDetected());
  const ObjectHandle h = e.root->handle();
  Run(5.8f);
  EXPECT_TRUE(ObjectRegistry::IsAlive(h));
  // Still one after nearly six seconds of frames: a dead enemy must not announce its death again
  // while it waits to be removed.
  EXPECT_EQ(deaths, 1);
  Run(0.3f);
  EXPECT_FALSE(ObjectRegistry::IsAlive(h));
}

TEST_F(EnemyHits, DeathFeedbackPlaysWhenSet) {
  FeedbackPlayer* fb = nullptr;
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [&](Enemy& en) {
    fb = GameObject::Create("Feedback", en.root->transform())->AddComponent<FeedbackPlayer>();
    FeedbackStep punch;
    punch.type = FeedbackType::ScalePunch;
    punch.delay = 2.f;  // still waiting when checked: the sequence was started
    fb->feedbacks.push_back(punch);
    en.character->dieFeedback = fb;
  });
  int deaths = 0;
  e.character->OnDeath.AddListener([&] { ++deaths; });
  Run(0.1f);
  for (const Ref<BodyPart>& p : e.character->bodyParts()) p->DestroyPart(false);
  // Breaking the last part does not start the feedback within the call; it is found playing once
  // frames have run. Half a second is well short of the step's 2 s delay, so the sequence cannot
  // have ended.
  EXPECT_FALSE(fb->IsPlaying());
  Run(0.5f);
  EXPECT_TRUE(fb->IsPlaying());
  EXPECT_EQ(deaths, 1);
}

TEST_F(EnemyHits, WeakSpotKeepsTheEnemyAliveUntilBroken) {
  WeakSpot* spot = nullptr;
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [&](Enemy& en) {
    GameObject* g = GameObject::Create("WeakSpot", en.part(B::Torso)->transform());
    AddTriggerBox(g, Vec3(0.1f));
    spot = g->AddComponent<WeakSpot>();
    spot->bodyPart = en.part(B::Torso);
    spot->normalState = GameObject::Create("Normal", g->transform());
    spot->destroyedState = GameObject::Create("Broken", g->transform());
    // Gives the broken state one child, so that the count of 0 after the hit shows the piece was
    // detached.
    GameObject::Create("Piece", spot->destroyedState->transform());
  });
  // The two runs straddle the moment the colour arrives: 0.5 s is before it, 1.1 s in total after
  // it.
  Run(0.5f);
  EXPECT_TRUE(spot->color.IsUnset()) << "colour arrives 1 s after start";
  Run(0.6f);
  EXPECT_EQ(spot->color, e.part(B::Torso)->color);

  for (const Ref<BodyPart>& p : e.character->bodyParts()) p->DestroyPart(false);
  // All ten parts are destroyed, yet the unbroken spot alone keeps the enemy alive, and not even
  // counted as about to die.
  EXPECT_TRUE(e.character->isAlive());
  EXPECT_TRUE(e.character->isAliveAndWillNotDieSoon());
  spot->Hit();
  EXPECT_FALSE(spot->IsCandidateForColor());
  EXPECT_TRUE(spot->destroyedState->activeSelf());
  EXPECT_FALSE(spot->normalState->activeSelf());
  EXPECT_EQ(spot->destroyedState->transform()->childCount(), 0) << "pieces are let loose";
  // No frame runs after the spot's hit, so the enemy must stop counting as alive within that call.
  EXPECT_FALSE(e.character->isAlive());
  spot->Hit();  // nothing more
}

TEST_F(EnemyHits, WeakSpotHitsItsBodyPartAfterAFifthOfASecond) {
  WeakSpot* spot = nullptr;
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [&](Enemy& en) {
    spot = GameObject::Create("WeakSpot", en.part(B::Head)->transform())->AddComponent<WeakSpot>();
    spot->bodyPart = en.part(B::Head);
  });
  Run(0.1f);
  spot->Hit();
  // The body part is due 0.2 s after the spot is hit: 0.15 s is too early and 0.25 s in total is
  // late enough.
  Run(0.15f);
  EXPECT_FALSE(e.part(B::Head)->IsDestroyed());
  Run(0.1f);
  EXPECT_TRUE(e.part(B::Head)->IsDestroyed());

  // A weak spot whose body part is gone only breaks.
  WeakSpot* orphan = GameObject::Create("Orphan")->AddComponent<WeakSpot>();
  GameObject* doomed = GameObject::Create("Doomed");
  orphan->bodyPart = doomed->AddComponent<BodyPart>();
  Run(0.1f);
  // Only the body part's object goes, leaving the spot with a reference to something destroyed.
  // The half second after its hit runs past the 0.2 s at which that part would have been hit.
  Destroy(doomed);
  Run(0.1f);
  orphan->Hit();
  Run(0.5f);
  EXPECT_TRUE(orphan->destroyed());
}

// The helmet is a second BodyPart of type Head that is not entered in the enemy's part table, so
// e.part(B::Head) still means the real head.
TEST_F(EnemyHits, ImpostorPassesTheHitAndVanishes) {
  BodyPart* impostor = nullptr;
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [&](Enemy& en) {
    GameObject* g = GameObject::Create("Helmet", en.part(B::Head)->transform());
    AddTriggerBox(g, Vec3(0.35f));
    impostor = g->AddComponent<BodyPart>();
    impostor->bodyPartType = B::Head;
    impostor->impostorPart = en.part(B::Head);
  });
  Run(0.1f);
  // It can take a hit for the head but must not be offered as a target or a colour of its own.
  EXPECT_FALSE(impostor->IsShootable());
  EXPECT_FALSE(impostor->IsCandidateForColor());
  const ObjectHandle h = impostor->gameObject()->handle();
  impostor->Hit(false);
  EXPECT_TRUE(e.part(B::Head)->IsDestroyed());
  // The impostor does not count as destroyed, since the hit went to the real head. Its object is
  // simply gone by the next frame, which is why the handle was taken beforehand.
  EXPECT_FALSE(impostor->IsDestroyed());
  engine.Frame(kDt);
  EXPECT_FALSE(ObjectRegistry::IsAlive(h));
}

TEST_F(EnemyHits, PartWithoutOwnerStillBreaks) {
  // This part has no character, agent or animator above it, yet it names an animator property, so
  // the hit and what follows must cope without them.
  BodyPart* lone = GameObject::Create("Lone")->AddComponent<BodyPart>();
  lone->lostPartAnimatorPropertyName = "LostLeg";
  Run(0.1f);
  lone->Hit(false);
  lone->SetTargeted(true);
  // Long enough for delayed work to come due, such as the check 1.5 s after a hit, which has no
  // figure to look at here.
  Run(4.f);
  EXPECT_TRUE(lone->IsDestroyed());
}

TEST_F(EnemyHits, LostPartSetsItsAnimatorBoolAfterItsDelay) {
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [](Enemy& en) {
    // Must match a Bool parameter of the fixture's state machine by name.
    en.part(B::LegLowerLeft)->lostPartAnimatorPropertyName = "LostLeg";
    en.part(B::LegLowerLeft)->animationPropertyDelay = 0.3f;
  });
  Run(0.1f);
  EXPECT_TRUE(e.character->IsWalking());
  e.part(B::LegLowerLeft)->Hit(false);
  // Walking and picking up stop within the hit. Only the animator's bool waits for its 0.3 s,
  // which the runs below straddle at 0.2 s and 0.35 s.
  EXPECT_FALSE(e.character->IsWalking());
  EXPECT_FALSE(e.character->CanPickUp());
  Run(0.2f);
  EXPECT_FALSE(e.animator->GetBool("LostLeg"));
  Run(0.15f);
  EXPECT_TRUE(e.animator->GetBool("LostLeg"));
}

TEST_F(EnemyHits, HeightFollowsTheHighestCorrectionStillShootable) {
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [](Enemy& en) {
    // With the leg gone, the higher of the two corrections counts, -0.3 rather than -0.6. Once the
    // head is hit its value drops out and the torso's -0.6 takes over, so the figure sinks
    // further.
    en.part(B::Head)->minCharacterYPos = -0.3f;
    en.part(B::Torso)->minCharacterYPos = -0.6f;
  });
  Run(0.5f);
  e.part(B::LegLowerLeft)->Hit(false);
  // The height is compared only after 1.3 s, to a tolerance of 0.0001, so the move has to be
  // finished by then.
  Run(1.3f);
  EXPECT_NEAR(e.agent->baseOffset, e.character->startY() - 0.3f, 1e-4f);
  e.part(B::Head)->Hit(false);
  Run(1.3f);
  EXPECT_NEAR(e.agent->baseOffset, e.character->startY() - 0.6f, 1e-4f);
}

}  // namespace
}  // namespace chartest
