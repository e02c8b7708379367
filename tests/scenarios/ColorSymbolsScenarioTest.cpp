// The colour symbols in the authored game: with the setting on, every breakable part
// of every enemy, the loaded missile, the crosshair, the scope and the HUD's missile
// icons show the symbol of their colour, the same symbol for the same colour; with it
// off, none does.
#include <string>
#include <vector>

#include "aiming/AimController.h"
#include "aiming/LoadedColorSymbol.h"
#include "aiming/PlayerGun.h"
#include "characters/BodyPart.h"
#include "characters/ColorSymbolMark.h"
#include "characters/VoxelColor.h"
#include "common/ColorSymbol.h"
#include "flow/GameScene.h"
#include "hud/ColorSymbolIcon.h"
#include "platform/render/MeshRenderer.h"
#include "projectiles/Bullet.h"
#include "ScenarioFixture.h"

namespace {

std::string PathOf(const GameObject* g) {
  std::string p = g->name;
  for (const Transform* t = g->transform()->parent(); t; t = t->parent()) p = t->gameObject()->name + "/" + p;
  return p;
}

struct Seen {
  int parts = 0, partsShown = 0, icons = 0;
  std::vector<std::string> wrong;
};

// Looks at every mark and icon of the scene against the colour it stands for.
Seen Look(PlayerGun* gun, bool on) {
  Seen s;
  for (BodyPart* part : FindObjectsOfType<BodyPart>()) {
    if (!part->IsShootable()) continue;
    ++s.parts;
    const ColorSymbolMark* mark = ColorSymbolMark::Find(part->gameObject());
    const ColorSymbol want = VoxelColor::SymbolFor(part->color);
    if (want == ColorSymbol::None) s.wrong.push_back(PathOf(part->gameObject()) + ": its colour has no symbol");
    if (!mark || mark->symbol != want) {
      s.wrong.push_back(PathOf(part->gameObject()) + ": not marked with its colour's symbol");
      continue;
    }
    s.partsShown += mark->shown();
    if (mark->shown() != on) s.wrong.push_back(PathOf(part->gameObject()) + (on ? ": hidden" : ": shown"));
  }
  Bullet* loaded = gun->LoadedBullet();
  const ColorSymbolMark* missile = loaded ? ColorSymbolMark::Find(loaded->gameObject()) : nullptr;
  if (!missile || missile->symbol != LoadedColorSymbol::SymbolOf(gun->CurrentColor()) || missile->shown() != on)
    s.wrong.push_back("the loaded missile's mark");
  // The launcher's scope wears the loaded colour, and its symbol.
  const MeshRenderer* scope = gun->ScopeRenderer();
  const ColorSymbolMark* scopeMark = scope ? ColorSymbolMark::Find(scope->gameObject()) : nullptr;
  if (!scopeMark || !loaded || scopeMark->symbol != LoadedColorSymbol::SymbolOf(loaded->color) ||
      scopeMark->shown() != on)
    s.wrong.push_back("the scope's mark");
  for (ColorSymbolIcon* icon : FindObjectsOfType<ColorSymbolIcon>()) {
    if (!icon->gameObject()->activeInHierarchy()) continue;
    ++s.icons;
    const Color& c = icon->source == ColorSymbolIcon::Source::Loaded ? gun->CurrentColor() : gun->NextColor();
    const ColorSymbol want = on ? LoadedColorSymbol::SymbolOf(c) : ColorSymbol::None;
    if (icon->symbol() != want || icon->shown() != (want != ColorSymbol::None))
      s.wrong.push_back(PathOf(icon->gameObject()) + ": shows " + ColorSymbols::Name(icon->symbol()) + ", expected " +
                        ColorSymbols::Name(want));
  }
  return s;
}

TEST(ColorSymbolsScenario, PartsMissileCrosshairScopeAndHudShowTheSymbolsOnlyWhileOn) {
  struct Case {
    const char* name;
    int level;
    bool sniper;
  } cases[] = {{"standard", 2, false}, {"sniper", 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScenarioRun run(c.level, "Game", 1.f / 60.f, 1);
    ColorSymbols::SetEnabled(true);
    run.Run(0.5f);
    run.Press(360.f, 640.f);  // the first touch starts play
    run.Run(0.05f);
    run.Release();
    GameScene* scene = FindObjectOfType<GameScene>();
    ASSERT_NE(scene, nullptr);
    PlayerGun* gun = scene->aimController()->Gun();
    ASSERT_NE(gun, nullptr);
    ASSERT_TRUE(run.Run(5.f, [&] { return gun->HasBulletLoaded(); }));
    // Aiming: the crosshair (and on a sniper level the scope) comes up.
    run.Press(360.f, 640.f);
    run.Run(0.1f);
    run.Move(361.f, 640.f);
    run.Run(0.8f);
    ASSERT_TRUE(scene->aimController()->IsAiming());

    Seen on = Look(gun, true);
    for (const std::string& w : on.wrong) ADD_FAILURE() << w;
    EXPECT_GT(on.parts, 5);
    EXPECT_EQ(on.partsShown, on.parts);
    // The crosshair's, the two HUD icons', and the scope's on a sniper level.
    EXPECT_GE(on.icons, c.sniper ? 4 : 3);

    // A swap loads the other colour: the new missile and the icons follow it.
    const Color before = gun->CurrentColor();
    if (!gun->NextColor().IsUnset() && !(gun->NextColor() == before)) {
      gun->SwitchBullets();
      ASSERT_TRUE(run.Run(5.f, [&] { return gun->HasBulletLoaded(); }));
      Seen swapped = Look(gun, true);
      for (const std::string& w : swapped.wrong) ADD_FAILURE() << "after the swap: " << w;
    }

    // A missile given another colour where it sits shows that colour's symbol.
    Bullet* loaded = gun->LoadedBullet();
    const Color other = gun->NextColor().IsUnset() ? before : gun->NextColor();
    loaded->SetColor(other);
    run.Run(0.05f);
    const ColorSymbolMark* mark = ColorSymbolMark::Find(loaded->gameObject());
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->symbol, VoxelColor::SymbolFor(other));
    loaded->SetColor(gun->CurrentColor());

    ColorSymbols::SetEnabled(false);  // as the pause screen's switch does
    run.Run(0.05f);
    Seen off = Look(gun, false);
    for (const std::string& w : off.wrong) ADD_FAILURE() << w;
    EXPECT_EQ(off.partsShown, 0);
    run.Release();
    run.Run(0.1f);
  }
}

TEST(ColorSymbolsScenario, TheRainbowMissileShowsTheRainbowsOwnSymbol) {
  ScenarioRun run(2, "Game", 1.f / 60.f, 1);
  ColorSymbols::SetEnabled(true);
  run.Run(0.5f);
  run.Press(360.f, 640.f);
  run.Run(0.05f);
  run.Release();
  GameScene* scene = FindObjectOfType<GameScene>();
  ASSERT_NE(scene, nullptr);
  PlayerGun* gun = scene->aimController()->Gun();
  ASSERT_TRUE(run.Run(5.f, [&] { return gun->HasBulletLoaded(); }));
  gun->rainbowBullets = 1.f;  // as a third hit in a row earns
  run.Press(360.f, 640.f);    // a shot, and the reload after it brings the rainbow
  run.Run(0.6f);
  run.Release();
  ASSERT_TRUE(run.Run(6.f, [&] { return gun->HasBulletLoaded() && gun->IsRainbowBullet(); }));
  run.Run(0.2f);
  const ColorSymbol rainbow = LoadedColorSymbol::SymbolOf(gun->CurrentColor());
  EXPECT_EQ(rainbow, ColorSymbol::Arch);
  int loadedIcons = 0;
  for (ColorSymbolIcon* icon : FindObjectsOfType<ColorSymbolIcon>())
    if (icon->source == ColorSymbolIcon::Source::Loaded && icon->gameObject()->activeInHierarchy()) {
      ++loadedIcons;
      EXPECT_EQ(icon->symbol(), ColorSymbol::Arch) << PathOf(icon->gameObject());
    }
  EXPECT_GE(loadedIcons, 1) << "the HUD's loaded-missile icon";
  const ColorSymbolMark* mark = ColorSymbolMark::Find(gun->LoadedBullet()->gameObject());
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->symbol, ColorSymbol::Arch);
  EXPECT_TRUE(mark->shown());
}

}  // namespace
