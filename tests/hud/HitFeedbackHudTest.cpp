// Hit labels, the combo counter and pop-up, the aim-time bar, and the villager and
// accuracy counters, reading a real aim controller in the game scene of the flow tests.
#include <gtest/gtest.h>

#include "flow/GameFixture.h"
#include "hud/AccuracyUI.h"
#include "hud/AimTimeUI.h"
#include "hud/HitComboPopupUI.h"
#include "hud/HitComboUI.h"
#include "hud/HitUI.h"
#include "hud/VillagerCountUI.h"
#include "hud/VillagersSavedUI.h"
#include "platform/render/TextLabel.h"
#include "props/DangerUI.h"
#include "props/PropFixture.h"
#include "ui/ScreenAnchor.h"

namespace gametest {
namespace {

// Drives the hit-feedback displays frame by frame in a started scene. The tests write the aim
// controller's hit fields or the static shot and villager counters directly, create the display,
// step with Run and read back texts, scales and active flags. The constructor builds one label
// prototype, and each simulated hit copies it through NewLabel, so the values set on the prototype
// are the baseline that position checks compare with. StartScene comes first in each test that
// uses the aim controller.
struct HitHudTest : GameScene_ {
  GameObject* labelTemplate = nullptr;
  HitHudTest() {
    // The label as its template: four looks, each pinned below the top edge.
    labelTemplate = GameObject::CreatePrototype("HitLabel");
    auto* hit = labelTemplate->AddComponent<HitUI>();
    // Pointers to the fields, so the loop below can assign them. The order must match the names
    // array, because Shown reports a look by its object name.
    Ref<GameObject>* looks[] = {&hit->headshot, &hit->bodyShot, &hit->armshot, &hit->legshot};
    const char* names[] = {"Head", "Body", "Arm", "Leg"};
    for (int i = 0; i < 4; ++i) {
      GameObject* look = GameObject::CreatePrototype(names[i], labelTemplate->transform());
      look->AddComponent<ScreenAnchor>()->top = 2.f;
      *looks[i] = look;
    }
  }
  // What the hit's effect sequence does: a copy of the label template.
  HitUI* NewLabel() { return Instantiate(labelTemplate)->GetComponent<HitUI>(); }
  // Joins the names of the active looks, so one comparison checks that the right look is on and
  // the other three are off. Head and Arm both on would give "HeadArm", and none on gives an empty
  // string.
  static std::string Shown(HitUI* h) {
    std::string s;
    for (GameObject* g : {h->headshot.get(), h->bodyShot.get(), h->armshot.get(), h->legshot.get()})
      s += g->activeSelf() ? g->name : "";
    return s;
  }
};

TEST_F(HitHudTest, EveryKindOfPartHasItsLabelAndTheNewestLabelRemovesTheOlder) {
  StartScene(2);
  const std::pair<BodyPartType, const char*> kinds[] = {
      {BodyPartType::Head, "Head"},          {BodyPartType::Torso, "Body"},         {BodyPartType::ArmUpperLeft, "Arm"},
      {BodyPartType::ArmUpperRight, "Arm"},  {BodyPartType::ArmLowerLeft, "Arm"},   {BodyPartType::ArmLowerRight, "Arm"},
      {BodyPartType::LegUpperLeft, "Leg"},   {BodyPartType::LegUpperRight, "Leg"},  {BodyPartType::LegLowerLeft, "Leg"},
      {BodyPartType::LegLowerRight, "Leg"}};
  // A Ref reads as null once its object is destroyed, where a raw pointer would dangle. It starts
  // empty, so the first pass meets the check trivially.
  Ref<GameObject> previous;
  for (auto [kind, name] : kinds) {
    // Must be set before the copy is made: the look is checked right after NewLabel, with no frame
    // run in between.
    aim->lastHit = kind;
    HitUI* label = NewLabel();
    EXPECT_EQ(Shown(label), name) << int(kind);
    EXPECT_FLOAT_EQ(label->headshot->GetComponent<ScreenAnchor>()->top, 2.f) << "not moved past the tutorials";
    Run(kDt);
    EXPECT_TRUE(previous.get() == nullptr) << "the older label is gone once a newer one came";
    // Counts the survivors as well: the newest label must still be there, not just the older one
    // gone.
    EXPECT_EQ(FindObjectsOfType<HitUI>().size(), 1u);
    previous = label->gameObject();
  }
}

TEST_F(HitHudTest, OnTheTutorialLevelsTheLabelSitsLower) {
  StartScene(1);
  aim->lastHit = BodyPartType::LegLowerLeft;
  HitUI* label = NewLabel();
  // The shown look has moved from the template's 2 to 3.11 by the time the copy is returned, while
  // the hidden head look keeps its 2.
  EXPECT_FLOAT_EQ(label->legshot->GetComponent<ScreenAnchor>()->top, 3.11f);
  EXPECT_FLOAT_EQ(label->headshot->GetComponent<ScreenAnchor>()->top, 2.f) << "only the label shown";
}

TEST_F(HitHudTest, TheThrownPropWarningRemovesTheLabelsAndKeepsNewOnesAwayWhileItIsUp) {
  StartScene(2);
  // The warning as the game scene has it: switched off until a prop is announced.
  GameObject* danger = GameObject::Create("Danger");
  danger->SetActive(false);
  auto* warning = danger->AddComponent<DangerUI>();
  warning->content = GameObject::Create("Content", danger->transform());
  // Switched on once with its content wired, then off again, so Show is called on a warning that
  // starts out switched off.
  danger->SetActive(true);
  danger->SetActive(false);
  Throwable* rock = proptest::MakeThrowable(proptest::BoxModel({4.f, 4.f, 4.f}, {1.f, 1.f, 1.f}), {0.f, 1.f, 20.f});
  aim->lastHit = BodyPartType::Head;
  Ref<GameObject> before(NewLabel()->gameObject());
  Run(kDt);
  // The label has to outlive a frame without a warning, otherwise its disappearance after Show
  // would prove nothing.
  ASSERT_TRUE(before.get());

  warning->Show(rock->gameObject());  // what the thrown channel's listener calls
  Run(kDt);
  EXPECT_TRUE(before.get() == nullptr) << "the label on screen goes as the warning comes";
  ASSERT_TRUE(warning->warningShown());
  Ref<GameObject> during(NewLabel()->gameObject());
  Run(kDt);
  EXPECT_TRUE(during.get() == nullptr) << "no label while the warning is up";

  rock->Destruct(false, rock->transform()->position(), Vec3(0.f), true);
  Run(kDt);
  Run(kDt);
  ASSERT_FALSE(warning->warningShown()) << "the warning hides once the prop breaks";
  // lastHit is still Head from the start of the test, so this label must show the head look.
  HitUI* after = NewLabel();
  Run(kDt);
  EXPECT_EQ(Shown(after), "Head") << "labels are back";
}

TEST_F(HitHudTest, TheComboCounterShowsTwoXAndHidesAtOnceOnAReset) {
  StartScene(2);
  GameObject* go = GameObject::Create("Combo");
  // Kept inactive until countText is assigned, so the counter is never active without its label.
  go->SetActive(false);
  auto* text = GameObject::Create("Count", go->transform())->AddComponent<TextLabel>();
  go->AddComponent<HitComboUI>()->countText = text;
  go->SetActive(true);
  Run(kDt);
  EXPECT_FALSE(text->gameObject()->activeSelf());
  aim->hitCombo = 1;
  Run(kDt);
  EXPECT_EQ(text->text, "1X");
  aim->hitCombo = 2;
  Run(kDt);
  EXPECT_EQ(text->text, "2X");
  EXPECT_TRUE(text->gameObject()->activeSelf());
  // Read in the frame of the change, while the punch is still under way; 0.4 seconds later the
  // scale must be back at 1.
  EXPECT_NE(text->transform()->localScale().x, 1.f) << "punched on the change";
  Run(0.4f);
  EXPECT_FLOAT_EQ(text->transform()->localScale().x, 1.f) << "and settled";
  aim->ResetCombo();
  Run(kDt);
  EXPECT_FALSE(text->gameObject()->activeSelf()) << "a reset hides it in the same frame";
}

TEST_F(HitHudTest, ThePopUpShowsTheCountWithRainbowEveryThirdHitAndLeavesAtZero) {
  StartScene(2);
  GameObject* popup = GameObject::CreatePrototype("Popup");
  popup->AddComponent<HitComboPopupUI>()->rainbowExtra = GameObject::CreatePrototype("Rainbow", popup->transform());
  GameObject::CreatePrototype("Text", popup->transform())->AddComponent<TextLabel>();
  // 3 and 6 are the multiples of three, and 4 shows that the rainbow goes off again after a hit
  // that had it. Each pass reads its own copy, so earlier pop-ups may stay around.
  for (auto [combo, rainbow] : {std::pair{1, false}, {2, false}, {3, true}, {4, false}, {6, true}}) {
    aim->hitCombo = combo;
    GameObject* p = Instantiate(popup);
    Run(kDt);
    EXPECT_EQ(p->GetComponentInChildren<TextLabel>()->text, std::to_string(combo) + "X");
    EXPECT_EQ(p->transform()->Find("Rainbow")->gameObject()->activeSelf(), rainbow) << combo;
  }
  aim->hitCombo = 0;
  // Held by Ref because the pop-up is expected to be destroyed within the next frame.
  Ref<GameObject> p(Instantiate(popup));
  Run(kDt);
  EXPECT_TRUE(p.get() == nullptr) << "nothing to show at combo 0";
}

TEST_F(HitHudTest, TheAimTimeBarStaysHiddenWithoutALimit) {
  StartScene(2);
  GameObject* go = GameObject::Create("AimTime");
  GameObject* frame = GameObject::Create("Frame", go->transform());
  auto* bar = go->AddComponent<AimTimeUI>();
  bar->content = frame;
  bar->aimTimeBar = GameObject::Create("Bar", frame->transform())->transform();
  Run(kDt);
  EXPECT_FALSE(frame->activeSelf());
  // Even an explicit start of aiming must leave the frame hidden and the bar at full scale.
  bar->StartAiming();
  EXPECT_FALSE(frame->activeSelf()) << "the aim controller sets no limit";
  EXPECT_EQ(bar->aimTimeBar->localScale(), Vec3(1.f));
}

TEST_F(HitHudTest, AccuracyIsWholePercentRoundedDownAndZeroWithoutAShot) {
  // 3 fired with 1 missed is 66.67 percent, shown as 66. With 0 fired there is nothing to divide
  // by, and the result is 0.
  const struct {
    int fired, missed, shown;
  } cases[] = {{0, 0, 0}, {3, 1, 66}, {7, 0, 100}, {7, 7, 0}, {1, 0, 100}};
  for (const auto& c : cases) EXPECT_EQ(AccuracyUI::Accuracy(c.fired, c.missed), c.shown) << c.fired << "/" << c.missed;
  StartScene(3);
  // Set before the object is switched on, because the text is checked straight after activation
  // without a frame in between.
  Bullet::ShotsFired = 7;
  Bullet::ShotsMissed = 0;
  GameObject* go = GameObject::Create("Accuracy");
  go->SetActive(false);
  auto* text = go->AddComponent<TextLabel>();
  go->AddComponent<AccuracyUI>()->accuracyText = text;
  go->SetActive(true);
  EXPECT_EQ(text->text, "100%\nACCURACY");
}

TEST_F(HitHudTest, CountersShowTheVillagersAliveAndAreOffOnTheEarlyLevels) {
  struct Case {
    int level;
    // The villager count and the saved text appear from level 2 on, the accuracy only at level 3.
    bool count, saved, accuracy;
  } cases[] = {{0, false, false, false}, {1, false, false, false}, {2, true, true, false}, {3, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    GameScene* scene = StartScene(c.level);
    Villager::VillagersSpawned = 5;
    Villager::VillagersKilled = 0;
    // Each display with its label, wired before it is switched on, as scene data is.
    auto make = [](const char* name) {
      GameObject* go = GameObject::Create(name);
      go->SetActive(false);
      return std::pair{go, go->AddComponent<TextLabel>()};
    };
    auto [countObject, countText] = make("Count");
    auto* count = countObject->AddComponent<VillagerCountUI>();
    count->countText = countText;
    auto [savedObject, savedText] = make("Saved");
    auto* saved = savedObject->AddComponent<VillagersSavedUI>();
    saved->villagersSavedText = savedText;
    auto [accuracyObject, accuracyText] = make("Accuracy");
    auto* accuracy = accuracyObject->AddComponent<AccuracyUI>();
    accuracy->accuracyText = accuracyText;
    for (GameObject* go : {countObject, savedObject, accuracyObject}) go->SetActive(true);
    Run(kDt);
    EXPECT_EQ(count->gameObject()->activeSelf(), c.count);
    EXPECT_EQ(saved->gameObject()->activeSelf(), c.saved);
    EXPECT_EQ(accuracy->gameObject()->activeSelf(), c.accuracy);
    // Holds on levels 0 and 1 too, where the object has been switched off: its text is filled in
    // regardless.
    EXPECT_EQ(savedText->text, "x5\n SAVED") << "set once, shown or not";
    if (c.count) {
      EXPECT_EQ(countText->text, "x 5");
      // Five spawned less one killed leaves 4 alive, and one frame must be enough to show it.
      ++Villager::VillagersKilled;
      Run(kDt);
      EXPECT_EQ(countText->text, "x 4") << "drops in the frame the villager dies";
    }
    // The scene goes along with the displays, since the next case starts its own; the frame after
    // it lets the destruction take effect first.
    for (Component* k : std::initializer_list<Component*>{count, saved, accuracy, scene}) Destroy(k->gameObject());
    Run(kDt);
  }
}

}  // namespace
}  // namespace gametest
