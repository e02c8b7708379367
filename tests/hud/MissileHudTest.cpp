// The missile widget, the missiles-left warning and the rainbow decoration, on the
// game scene of the flow tests (a real aim rig, gun and enemies).
#include <gtest/gtest.h>

#include "flow/GameFixture.h"
#include "hud/BulletUIRainbow.h"
#include "hud/MissileUI.h"
#include "hud/ShotsLeftUI.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/SpriteRenderer.h"

namespace gametest {
namespace {

const Color kRed{1.f, 0.f, 0.f, 1.f}, kBlue{0.f, 0.f, 1.f, 1.f}, kYellow{1.f, 1.f, 0.f, 1.f};

struct MissileHudTest : GameScene_ {
  Sprite* normal = engine.CreateAsset<Sprite>();
  Sprite* rainbow = engine.CreateAsset<Sprite>();
  EventChannel* swap = engine.CreateAsset<EventChannel>();
  ChannelLog swapLog;
  MissileUI* widget = nullptr;
  GameObject *arrow = nullptr, *content = nullptr, *hint = nullptr;
  SpriteRenderer *current = nullptr, *next = nullptr;

  MissileHudTest() { swap->Subscribe([this] { swapLog.times.push_back(Time::unscaledTime()); }); }

  // The widget as the scene holds it: the press area on its object, the icons and the
  // arrow under its content, the hint beside them.
  void MakeWidget() {
    GameObject* go = GameObject::Create("MissileUI");
    go->SetActive(false);
    go->AddComponent<BoxCollider>();
    content = GameObject::Create("Content", go->transform());
    current = GameObject::Create("Current", content->transform())->AddComponent<SpriteRenderer>();
    next = GameObject::Create("Next", content->transform())->AddComponent<SpriteRenderer>();
    arrow = GameObject::Create("Arrow", content->transform());
    hint = GameObject::Create("Hint", go->transform());
    hint->SetActive(false);
    widget = go->AddComponent<MissileUI>();
    widget->SwitchBulletEvent = swap;
    widget->normalBulletSprite = normal;
    widget->rainbowBulletSprite = rainbow;
    widget->currentBulletSprite = current;
    widget->nextBulletSprite = next;
    widget->switchArrow = arrow;
    widget->content = content;
    widget->tutorial = hint;
    go->SetActive(true);
  }
  PlayerGun* Gun() { return aim->Gun(); }
  // A scene with a level, so the aim rig makes its gun.
  GameScene* Start(int levelIndex) {
    level = NewLevel(1);
    return StartScene(levelIndex);
  }
  Level* level = nullptr;
};

TEST_F(MissileHudTest, IconsFollowTheGunWithinATenthOfASecondAndRainbowShowsWhite) {
  MakeEnemy({0.f, 0.f, 10.f});
  MakeWidget();
  Start(2);
  Gun()->forceColors = {kRed, kBlue};
  Gun()->UpdateColors();  // red loaded, blue next
  ASSERT_EQ(Gun()->CurrentColor(), kRed);
  RunUntil(0.11f, [&] { return current->color == kRed && next->color == kBlue; });
  EXPECT_EQ(current->color, kRed);
  EXPECT_EQ(next->color, kBlue);
  EXPECT_EQ(current->sprite.get(), normal);
  // A rainbow missile loaded: the rainbow icon, drawn white, not in the marker colour.
  const Color next0 = Gun()->NextColor();
  Gun()->rainbowBullets = 1.f;
  Gun()->UpdateColors();
  ASSERT_EQ(Gun()->CurrentColor(), index->rainbowColorCode);
  float since = Time::unscaledTime();
  RunUntil(0.5f, [&] { return current->sprite.get() == rainbow; });
  EXPECT_LE(Time::unscaledTime() - since, 0.1f + 1.5f * kDt);
  EXPECT_EQ(current->color, Color(1.f, 1.f, 1.f, 1.f));
  EXPECT_EQ(next->sprite.get(), normal);
  EXPECT_EQ(next->color, next0);
  // Swapped to the next place, the rainbow icon follows it.
  Gun()->SwitchBullets();
  ASSERT_EQ(Gun()->NextColor(), index->rainbowColorCode);
  since = Time::unscaledTime();
  RunUntil(0.5f, [&] { return next->sprite.get() == rainbow; });
  EXPECT_LE(Time::unscaledTime() - since, 0.1f + 1.5f * kDt);
  EXPECT_EQ(next->color, Color(1.f, 1.f, 1.f, 1.f));
  EXPECT_EQ(current->sprite.get(), normal);
  EXPECT_EQ(current->color, next0);
}

TEST_F(MissileHudTest, PressesRaiseTheSwapAndOnlyAnOfferedSwapPlaysTheLook) {
  MakeWidget();
  Start(2);
  Run(0.1f);
  // The arrow is hidden: the visuals stay, the channel is raised all the same.
  widget->SwitchBullet();
  EXPECT_EQ(swapLog.count(), 1);
  EXPECT_TRUE(current->gameObject()->activeSelf());
  EXPECT_FALSE(widget->hasSwitched());
  arrow->SetActive(true);
  widget->SwitchBullet();
  EXPECT_EQ(swapLog.count(), 2);
  EXPECT_TRUE(widget->hasSwitched());
  EXPECT_FALSE(current->gameObject()->activeSelf()) << "the icons blink out for the swap";
  Time::SetTimeScale(0.2f);
  Run(0.3f);  // real time
  EXPECT_TRUE(current->gameObject()->activeSelf());
  EXPECT_TRUE(next->gameObject()->activeSelf());
  Time::SetTimeScale(1.f);
  // While the content is off, the press area is off too.
  content->SetActive(false);
  Run(0.05f);
  EXPECT_FALSE(widget->gameObject()->GetComponent<BoxCollider>()->enabled());
  content->SetActive(true);
  Run(0.05f);
  EXPECT_TRUE(widget->gameObject()->GetComponent<BoxCollider>()->enabled());
}

TEST_F(MissileHudTest, TheSwapHintShowsOnTheSecondLevelAfterTheFirstShotUntilASwap) {
  struct Case {
    int level;
    bool shown;
  } cases[] = {{1, true}, {0, false}, {2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    MakeWidget();
    Start(c.level);
    Bullet::ShotsFired = 0;
    arrow->SetActive(true);
    Run(0.1f);
    EXPECT_FALSE(hint->activeSelf()) << "no hint before the first shot";
    Bullet::ShotsFired = 1;
    arrow->SetActive(false);
    Run(0.1f);
    EXPECT_FALSE(hint->activeSelf()) << "nor while the arrow is not offered";
    arrow->SetActive(true);
    Run(0.1f);
    EXPECT_EQ(hint->activeSelf(), c.shown);
    // Both missiles of one colour: a swap would change nothing, so no hint.
    MakeEnemy({0.f, 0.f, 10.f});
    Run(0.05f);
    Gun()->forceColors = {kRed, kRed};
    Gun()->UpdateColors();
    ASSERT_EQ(Gun()->CurrentColor(), kRed);
    ASSERT_EQ(Gun()->NextColor(), kRed);
    Run(0.1f);
    EXPECT_FALSE(hint->activeSelf()) << "shown for two missiles of one colour";
    widget->SwitchBullet();
    Run(0.1f);
    EXPECT_FALSE(hint->activeSelf());
    arrow->SetActive(true);
    Bullet::ShotsFired = 3;
    Run(0.5f);
    EXPECT_FALSE(hint->activeSelf()) << "after one swap it never comes back";
    Destroy(widget->gameObject());
    Destroy(FindObjectOfType<GameScene>()->gameObject());
    Destroy(level->gameObject());
    Run(0.05f);
  }
}

// A swap between two missiles of one colour would only throw the loaded one away for a
// reload of the same colour: the arrow does not offer it, and offers the swap again as
// soon as the next colour differs while the missile is ready.
TEST_F(MissileHudTest, TheSwapArrowIsNotOfferedForTwoMissilesOfOneColour) {
  // A red head on a blue body: the gun is made to load red twice.
  std::vector<chartest::PartLook> looks = chartest::TenParts();
  for (chartest::PartLook& l : looks) l.colorIndex = l.type == BodyPartType::Head ? 0 : 1;
  chartest::Enemy e = MakeEnemy({0.f, 0.f, 10.f}, looks);
  MakeWidget();
  Start(2);
  Gun()->forceColors = {kRed, kRed};
  Tap(0.05f);  // the first touch starts play and loads
  ASSERT_TRUE(WaitForMissile());
  ASSERT_EQ(Gun()->CurrentColor(), kRed);
  ASSERT_EQ(Gun()->NextColor(), kRed);
  arrow->SetActive(true);  // as the finished reload shows it
  Run(0.05f);
  EXPECT_FALSE(arrow->activeSelf()) << "a swap of red for red is offered";
  // The red head goes: the next colour becomes blue while red stays loaded.
  e.part(BodyPartType::Head)->gameObject()->SetActive(false);
  Gun()->SwitchOutNextColor();
  ASSERT_EQ(Gun()->NextColor(), kBlue);
  ASSERT_TRUE(Gun()->HasBulletLoaded());
  Run(0.05f);
  EXPECT_TRUE(arrow->activeSelf()) << "red and blue, and the swap is not offered again";
  Run(0.2f);
  EXPECT_TRUE(arrow->activeSelf());
}

TEST_F(MissileHudTest, TheWarningShowsBelowFourMissilesAndARefillHidesIt) {
  GameObject* go = GameObject::Create("ShotsLeft");
  go->SetActive(false);
  GameObject* sign = GameObject::Create("Sign", go->transform());
  auto* counter = go->AddComponent<ShotsLeftUI>();
  counter->bulletsLeft = bullets;
  counter->warningSign = sign;
  bullets->value = 5.f;
  go->SetActive(true);
  EXPECT_FALSE(sign->activeSelf());
  for (auto [value, shown] : {std::pair{4.f, false}, {3.f, true}, {2.f, true}, {1.f, true}, {0.f, true}, {4.f, false},
                              {3.f, true}, {12.f, false}}) {
    bullets->value = value;
    Run(kDt);
    EXPECT_EQ(sign->activeSelf(), shown) << value;
  }
}

struct RainbowTest : GameScene_ {
  SpriteRenderer* sprite = nullptr;
  BulletUIRainbow* rainbow = nullptr;
  void Make(std::vector<Color> stops, Color start = Color(0.2f, 0.3f, 0.4f, 1.f)) {
    GameObject* go = GameObject::Create("Decoration");
    go->SetActive(false);
    sprite = go->AddComponent<SpriteRenderer>();
    sprite->color = start;
    rainbow = go->AddComponent<BulletUIRainbow>();
    rainbow->_rainbowColors = std::move(stops);
    go->SetActive(true);
  }
};

TEST_F(RainbowTest, BlendsStopToStopOnGameTimeAndWrapsBeforeTheLastStop) {
  Make({kRed, kYellow, kRed});
  Time::SetTimeScale(0.5f);  // each 0.3 s blend takes 0.6 s of real time
  const Color r = kRed, y = kYellow;
  // Half way into the first blend: orange; then into the second: orange on the way back.
  struct Probe {
    float realTime;
    int index;
    Color color;
  } probes[] = {{0.3f, 0, {1.f, 0.5f, 0.f, 1.f}}, {0.6f, 1, y}, {0.9f, 1, {1.f, 0.5f, 0.f, 1.f}}, {1.2f, 0, r},
                {1.5f, 0, {1.f, 0.5f, 0.f, 1.f}}};
  float at = 0.f;
  for (const Probe& p : probes) {
    Run(p.realTime - at);
    at = p.realTime;
    EXPECT_EQ(rainbow->rainbowAnimIndex(), p.index) << p.realTime;
    EXPECT_NEAR(sprite->color.g, p.color.g, 0.06f) << p.realTime;
  }
  Time::SetTimeScale(1.f);
  // The stop index survives a switch off and on.
  const int index = rainbow->rainbowAnimIndex();
  rainbow->gameObject()->SetActive(false);
  rainbow->gameObject()->SetActive(true);
  EXPECT_EQ(rainbow->rainbowAnimIndex(), index);
}

TEST_F(RainbowTest, FewerThanTwoStopsShowTheOneStopOrLeaveTheColourAlone) {
  Make({kBlue});
  Run(1.f);
  EXPECT_EQ(sprite->color, kBlue);
  EXPECT_EQ(rainbow->rainbowAnimIndex(), 0);
  Make({});
  Run(1.f);
  EXPECT_EQ(sprite->color, Color(0.2f, 0.3f, 0.4f, 1.f));
}

}  // namespace
}  // namespace gametest
