// The colour symbols on enemies: each colour file names its symbol (refused without
// one), a palette gives every colour a symbol of its own, and an enemy's breakable
// parts wear their colour's symbol while the player's setting is on; a burst part's
// symbol goes with it.
#include <map>

#include "CharacterFixture.h"
#include "characters/ColorSymbolMark.h"
#include "common/ColorSymbol.h"
#include "platform/data/AssetDatabase.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/TempSaveDir.h"

namespace chartest {
namespace {

using B = BodyPartType;

// Gives palette entry i the symbol at index i, so the six colours CharacterScene builds get six
// different symbols. The loop runs to the palette's size, so a seventh colour there needs a
// seventh symbol here.
struct SymbolScene : CharacterScene {
  // Being a member, the directory is in place before the constructor body unloads the preferences,
  // and it is still there when the destructor body unloads them again.
  TempSaveDir dir;
  SymbolScene() {
    // Preferences are held outside the scene and could outlast an earlier test, so each scene
    // starts and ends with them unloaded.
    PrefsStore::Unload();
    const ColorSymbol symbols[] = {ColorSymbol::Circle, ColorSymbol::Triangle, ColorSymbol::Square,
                                   ColorSymbol::Star,   ColorSymbol::Cross,    ColorSymbol::Heart};
    for (size_t i = 0; i < palette.size(); ++i) palette[i]->symbol = symbols[i];
  }
  ~SymbolScene() override { PrefsStore::Unload(); }
};

// The mark's mesh is drawn where its renderer is on and its object active.
bool Drawn(const BodyPart* part) {
  // Find gives null for a part without a mark, such as armour. That counts as not drawn, as does a
  // mark that is shown but has an empty mesh.
  const ColorSymbolMark* mark = ColorSymbolMark::Find(part->gameObject());
  return mark && mark->shown() && mark->GetComponent<MeshRenderer>()->mesh->indices.size() > 0;
}

// Follows one enemy through the setting off, on and off again. The marks exist from the start and
// are merely hidden, so the symbol can be checked before anything is drawn.
TEST_F(SymbolScene, BreakablePartsWearTheirColoursSymbolOnlyWhileTheSettingIsOn) {
  std::vector<PartLook> looks = TenParts();
  looks[size_t(B::Torso)].indestructible = true;  // armour: nothing to aim a colour at
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, looks);
  Run(0.1f);
  for (const PartLook& look : looks) {
    SCOPED_TRACE(EnumNames<BodyPartType>::names[int(look.type)]);
    const ColorSymbolMark* mark = ColorSymbolMark::Find(e.part(look.type)->gameObject());
    if (look.indestructible) {
      EXPECT_EQ(mark, nullptr);
      continue;
    }
    ASSERT_NE(mark, nullptr);
    // The expected symbol is reached through the part's palette index: the upper left arm wears
    // colour 2, so its mark must be a Square, and the head wears colour 0, a Circle.
    EXPECT_EQ(mark->symbol, palette[size_t(look.colorIndex)]->symbol);
    EXPECT_FALSE(Drawn(e.part(look.type))) << "off until the player turns it on";
  }
  // Turned on in the middle of a level: every mark shows from the next frame.
  ColorSymbols::SetEnabled(true);
  engine.Frame(kDt);
  for (const PartLook& look : looks) {
    if (!look.indestructible) {
      EXPECT_TRUE(Drawn(e.part(look.type))) << int(look.type);
    }
  }
  // Switching off needs a frame to take effect just as switching on does, hence the Frame call
  // before the mark is looked at.
  ColorSymbols::SetEnabled(false);
  engine.Frame(kDt);
  EXPECT_FALSE(Drawn(e.part(B::Head)));
}

TEST_F(SymbolScene, TheSymbolSitsOnThePartsSidesJustOutsideItsBox) {
  // Here the setting is already on when the enemy is made, the other way round from the test
  // above, so the mark has to come up shown and with its mesh built.
  ColorSymbols::SetEnabled(true);
  Enemy e = MakeEnemy({0.f, 0.f, 0.f});
  Run(0.1f);
  const BodyPart* arm = e.part(B::ArmUpperLeft);
  const Mesh* mesh = ColorSymbolMark::Find(arm->gameObject())->GetComponent<MeshRenderer>()->mesh.get();
  ASSERT_FALSE(mesh->vertices.empty());
  // The fixture's parts are 0.3 boxes about their object: every vertex lies on a side
  // face pushed out a hair, none inside the box (hidden) or far off it (floating).
  for (const Vec3& v : mesh->vertices) {
    // Half the box is 0.15, so a vertex at x 0.16 and z 0.05 lies 0.01 outside. Height is left out
    // of the maximum: a vertex on the lid, at x and z 0.05, gives -0.1 and fails.
    const float outside = std::max(std::abs(v.x), std::abs(v.z)) - 0.15f;
    EXPECT_GT(outside, 0.f);
    EXPECT_LT(outside, 0.03f);
    EXPECT_LT(std::abs(v.y), 0.15f);
  }
}

TEST_F(SymbolScene, ABurstPartsSymbolGoesWithItAndTheOthersStay) {
  ColorSymbols::SetEnabled(true);
  // MakeEnemy reads this while building, so it must be set first. The part then has a pile of 8
  // voxels to burst into, and the ground gives them somewhere to land.
  pileVoxels = 8;
  AddGround();
  Enemy e = MakeEnemy({0.f, 0.f, 0.f});
  Run(0.1f);
  BodyPart* arm = e.part(B::ArmLowerLeft);
  ASSERT_TRUE(Drawn(arm));
  // No other part wears this arm's colour 4 and no dependents are set, so nothing else is due to
  // fall and the head and torso must keep their marks.
  arm->Hit(false);
  engine.Frame(kDt);
  EXPECT_FALSE(Drawn(arm));
  Run(0.5f);
  EXPECT_FALSE(Drawn(arm)) << "the mark never comes back on a burst part";
  EXPECT_TRUE(Drawn(e.part(B::Head)));
  EXPECT_TRUE(Drawn(e.part(B::Torso)));
}

// ---- the data -------------------------------------------------------------------

TEST(ColorSymbolData, AColourFileWithoutASymbolIsRefusedWithItsPlace) {
  RegisterCharacterTypes();
  Engine engine;
  AssetDatabase db("test-assets", false);
  // Two of the files are meant to fail. Their problems are read back through ProblemsOf instead of
  // being logged.
  db.SetReportToLog(false);
  const std::map<std::string, std::string> files = {
      {"colors/red.json", R"({"type": "VoxelColor", "fields": {"color": [0.9, 0.1, 0.1, 1], "symbol": "Circle"}})"},
      {"colors/plain.json", R"({"type": "VoxelColor", "fields": {"color": [0.1, 0.9, 0.1, 1]}})"},
      {"colors/odd.json", R"({"type": "VoxelColor", "fields": {"color": [0.1, 0.1, 0.9, 1], "symbol": "Blob"}})"}};
  // Matches on the end of the path, so a folder put in front of the name does not matter. The
  // length is compared first because the subtraction would wrap round for a path shorter than the
  // name.
  db.SetFileReader([&](const std::string& path, std::string& text) {
    for (const auto& [name, content] : files)
      if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0) {
        text = content;
        return true;
      }
    return false;
  });
  auto* red = db.Load<VoxelColor>("colors/red.json");
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->symbol, ColorSymbol::Circle);
  EXPECT_EQ(VoxelColor::SymbolFor(Color(0.9f, 0.1f, 0.1f, 1.f)), ColorSymbol::Circle) << "known once loaded";
  // Both ways of going wrong are covered: the field is absent in one file and holds an unknown
  // name in the other. Each must yield no asset and a problem that mentions the field.
  for (const char* bad : {"colors/plain.json", "colors/odd.json"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(db.Load(bad), nullptr);
    const std::vector<std::string> problems = db.ProblemsOf(bad);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find("symbol"), std::string::npos) << problems[0];
  }
}

TEST(ColorSymbolData, APaletteGivesEachColourOneSymbolOfItsOwn) {
  Engine engine;
  auto make = [&](const char* path, Color c, ColorSymbol s) {
    auto* v = engine.CreateAsset<VoxelColor>();
    // CheckSymbols quotes these paths in its messages, so assets made in code need them set by
    // hand.
    v->assetPath = path;
    v->color = c;
    v->symbol = s;
    return v;
  };
  const VoxelColor* red = make("colors/red.json", {0.9f, 0.12f, 0.12f, 1.f}, ColorSymbol::Circle);
  const VoxelColor* green = make("colors/green.json", {0.15f, 0.78f, 0.2f, 1.f}, ColorSymbol::Triangle);
  const VoxelColor* paintRed = make("levels/paint/Red.json", {0.9f, 0.12f, 0.12f, 1.f}, ColorSymbol::Circle);
  const VoxelColor* otherRed = make("levels/paint/Red2.json", {0.9f, 0.12f, 0.12f, 1.f}, ColorSymbol::Star);
  // Wears the Triangle whatever its variable is called, so it clashes with green: two different
  // colours with one symbol.
  const VoxelColor* circleGreen = make("colors/lime.json", {0.5f, 0.9f, 0.1f, 1.f}, ColorSymbol::Triangle);
  const VoxelColor* arch = make("colors/sky.json", {0.5f, 0.7f, 1.f, 1.f}, ColorSymbol::Arch);
  struct Case {
    const char* name;
    std::vector<const VoxelColor*> colors;
    const char* problem;  // nullptr: none
  } cases[] = {
      {"distinct colours, distinct symbols; a copy of a colour shares its symbol", {red, green, paintRed}, nullptr},
      {"two colours, one symbol", {green, circleGreen}, "colors/green.json and colors/lime.json: two colours"},
      {"one colour, two symbols", {red, otherRed}, "colors/red.json and levels/paint/Red2.json: the same colour"},
      {"the rainbow's symbol taken", {red, arch}, "colors/sky.json: symbol Arch is the rainbow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> out;
    // Arch is passed as the symbol kept for the rainbow, which makes the sky colour a problem
    // although no other colour in its list uses Arch.
    VoxelColor::CheckSymbols(c.colors, ColorSymbol::Arch, out);
    if (!c.problem) {
      EXPECT_TRUE(out.empty()) << out[0];
      continue;
    }
    ASSERT_EQ(out.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the message begins with the expected text. The wording after it is free to change.
    EXPECT_EQ(out[0].rfind(c.problem, 0), 0u) << out[0];
  }
}

TEST(ColorSymbolData, ALookupFindsTheNearestKnownColourAndNothingForAStranger) {
  // Both functions are static and the test makes no engine, so what is remembered does not belong
  // to a scene.
  VoxelColor::RememberSymbol({0.2f, 0.3f, 0.9f, 1.f}, ColorSymbol::Square);
  VoxelColor::RememberSymbol({0.9f, 0.4f, 0.7f, 1.f}, ColorSymbol::Heart);
  EXPECT_EQ(VoxelColor::SymbolFor({0.2f, 0.3f, 0.9f, 1.f}), ColorSymbol::Square);
  EXPECT_EQ(VoxelColor::SymbolFor({0.2f, 0.301f, 0.9f, 1.f}), ColorSymbol::Square) << "within the match rule";
  // The nearest colour alone is not enough: this grey is 0.6 away from the remembered blue in the
  // blue channel, so the answer is None.
  EXPECT_EQ(VoxelColor::SymbolFor({0.3f, 0.3f, 0.3f, 1.f}), ColorSymbol::None);
  VoxelColor::RememberSymbol({0.2f, 0.3f, 0.9f, 1.f}, ColorSymbol::Drop);  // a reload of the file
  EXPECT_EQ(VoxelColor::SymbolFor({0.2f, 0.3f, 0.9f, 1.f}), ColorSymbol::Drop);
}

}  // namespace
}  // namespace chartest
