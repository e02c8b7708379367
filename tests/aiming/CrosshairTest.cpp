// The crosshair's looks and the sniper scope's delayed hide.
#include <gtest/gtest.h>

#include "aiming/ShotFixture.h"
#include "aiming/SniperOverlay.h"

namespace gametest {
namespace {

struct CrosshairTest : ShotScene {
  Crosshair* NewCrosshair() {
    Crosshair* c = Instantiate(crosshairTemplate->GetComponent<Crosshair>());
    // Switched off before any frame runs on the copy, so each test decides when the crosshair
    // first becomes active.
    c->gameObject()->SetActive(false);
    return c;
  }
};

TEST_F(CrosshairTest, ShowsTheNormalLookOnceActive) {
  Crosshair* c = NewCrosshair();
  engine.Frame(kDt);
  c->gameObject()->SetActive(true);
  engine.Frame(kDt);
  EXPECT_EQ(c->state(), CrossHairStates::Normal);
  EXPECT_TRUE(c->normal->activeSelf());
  EXPECT_FALSE(c->noHit->activeSelf());
  EXPECT_FALSE(c->hit->activeSelf());
}

TEST_F(CrosshairTest, SameStateLeavesTheLooksAloneAndStateSurvivesHiding) {
  Crosshair* c = NewCrosshair();
  c->gameObject()->SetActive(true);
  engine.Frame(kDt);
  c->SetState(CrossHairStates::Hit);
  EXPECT_TRUE(c->hit->activeSelf());
  c->hit->SetActive(false);  // a look changed behind the crosshair's back
  c->SetState(CrossHairStates::Hit);
  EXPECT_FALSE(c->hit->activeSelf()) << "setting the same state again touches nothing";
  // NoHit differs from the Normal look a fresh crosshair shows, so a reset to Normal during the
  // hide and show below would fail the checks.
  c->SetState(CrossHairStates::NoHit);
  c->gameObject()->SetActive(false);
  engine.Frame(kDt);
  c->gameObject()->SetActive(true);
  engine.Frame(kDt);
  EXPECT_EQ(c->state(), CrossHairStates::NoHit);
  EXPECT_TRUE(c->noHit->activeSelf());
  EXPECT_FALSE(c->normal->activeSelf());
}

TEST_F(CrosshairTest, ScopeHidesAfterFourTenthsOfRealTimeAlsoInSlowMotion) {
  GameObject* overlay = GameObject::Create("SniperOverlay");
  GameObject* content = GameObject::Create("Content", overlay->transform());
  auto* scope = overlay->AddComponent<SniperOverlay>();
  scope->content = content;
  engine.Frame(kDt);
  // At a fifth of normal speed, the 0.45 s run below is only 0.09 s of scaled time, so a delay
  // counted on scaled time would leave the content showing at the last check.
  Time::SetTimeScale(0.2f);
  scope->HideScope();
  // The two runs bracket the 0.4 s delay: still shown at 0.35 s, hidden by 0.45 s.
  Run(0.35f);
  EXPECT_TRUE(content->activeSelf());
  Run(0.1f);
  EXPECT_FALSE(content->activeSelf());
  // The checks above are EXPECT, not ASSERT, so a failed one still reaches this restore of the
  // static time scale.
  Time::SetTimeScale(1.f);
}

}  // namespace
}  // namespace gametest
