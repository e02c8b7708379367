// The aim hint of the two tutorial levels lies over open ground: on the screen it
// covers no part of an enemy, in portrait and in landscape.
#include <algorithm>
#include <string>

#include "characters/BodyPart.h"
#include "platform/core/Screen.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/TextLabel.h"
#include "screens/TitleScreen.h"
#include "ScenarioFixture.h"

namespace {

// A box that starts inside out, so the first point added sets both corners. Still empty, it
// overlaps no ordinary box. The comparisons are strict, so boxes that just share an edge do not
// overlap.
struct Rect {
  Vec2 lo{1e9f}, hi{-1e9f};
  void Add(const Vec2& p) { lo = glm::min(lo, p), hi = glm::max(hi, p); }
  bool Overlaps(const Rect& o) const { return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y; }
};

// Every label of the hint, in pixels, as tall as its text above and below its point.
Rect HintRect(const GameObject* hint, const Camera* ui) {
  Rect r;
  for (const TextLabel* label : hint->GetComponentsInChildren<TextLabel>()) {
    // The x scale serves for both width and height.
    const Vec2 size = label->Measure() * label->transform()->lossyScale().x;
    const Vec3 at = label->transform()->position();
    // Half the width goes to each side but the full height goes up and down: a label measuring 4
    // by 1 gives a box 4 wide and 2 high.
    for (float dx : {-0.5f, 0.5f})
      for (float dy : {-1.f, 1.f}) r.Add(Vec2(ui->WorldToScreenPoint(at + Vec3(dx * size.x, dy * size.y, 0.f))));
  }
  return r;
}

Rect PartRect(const Collider* c, const Camera* eye) {
  const Bounds b = c->bounds();
  Rect r;
  // The bits of i choose max or min for x, y and z: i = 5 gives max x, min y, max z. Under
  // perspective any corner can be the outermost on the screen, so all eight are projected.
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner((i & 1) ? b.max().x : b.min().x, (i & 2) ? b.max().y : b.min().y, (i & 4) ? b.max().z : b.min().z);
    r.Add(Vec2(eye->WorldToScreenPoint(corner)));
  }
  return r;
}

TEST(TitleHintScenario, TheAimHintOfTheTutorialsCoversNoEnemy) {
  for (int level : {0, 1})
    for (Vec2 size : {Vec2(720.f, 1280.f), Vec2(1280.f, 720.f)}) {
      SCOPED_TRACE("level " + std::to_string(level) + (size.x < size.y ? " portrait" : " landscape"));
      ScenarioRun run(level, "Game", 1.f / 60.f, 1);
      // Set before the frames run, so the second of play passes at the size under test.
      Screen::SetSize(int(size.x), int(size.y));
      run.Run(1.f);
      const TitleScreen* title = FindObjectOfType<TitleScreen>();
      ASSERT_NE(title, nullptr);
      const GameObject* hint = title->dragToAim.get();
      ASSERT_NE(hint, nullptr);
      ASSERT_TRUE(hint->activeInHierarchy()) << "the tutorials show the aim hint";
      const Camera* ui = GameObject::FindWithTag("UICamera")->GetComponent<Camera>();
      const Rect text = HintRect(hint, ui);
      EXPECT_GT(text.lo.y, 0.f) << "on the screen";
      int parts = 0;
      for (const BodyPart* part : FindObjectsOfType<BodyPart>()) {
        const Collider* c = part->gameObject()->GetComponent<Collider>();
        // Parts without a collider have no bounds to compare. The count makes the test fail if
        // none was compared at all.
        if (!c) continue;
        ++parts;
        EXPECT_FALSE(PartRect(c, Camera::main()).Overlaps(text)) << part->gameObject()->name;
      }
      EXPECT_GT(parts, 0);
    }
  // The size is set through a static call, not through the run, so portrait is put back for tests
  // that follow in the same process.
  Screen::SetSize(720, 1280);
}

}  // namespace
