// The colour-symbol setting and the shapes it draws: off until the player turns it
// on, kept across a restart with the progress, and a corrupt store never loses it
// into a crash; every symbol is a shape that can be filled.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/ColorSymbol.h"
#include "platform/render/ShapePolygon.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/TempSaveDir.h"

TEST(ColorSymbolSetting, OffByDefaultStoredAtOnceAndKeptAcrossARestart) {
  TempSaveDir dir;
  PrefsStore::Unload();
  EXPECT_FALSE(ColorSymbols::Enabled()) << "off for a new player";
  PrefsStore::SetInt("LevelIndex", 7);
  ColorSymbols::Toggle();
  EXPECT_TRUE(ColorSymbols::Enabled());
  // A restart: what is in memory is forgotten, the file is read again.
  PrefsStore::Unload();
  EXPECT_TRUE(ColorSymbols::Enabled()) << "the switch reached the disk at once";
  EXPECT_EQ(PrefsStore::GetInt("LevelIndex"), 7) << "stored with the progress, not over it";
  ColorSymbols::SetEnabled(false);
  PrefsStore::Unload();
  EXPECT_FALSE(ColorSymbols::Enabled());
  PrefsStore::Unload();
}

TEST(ColorSymbolSetting, ACorruptStoreReadsOffAndIsKeptAside) {
  TempSaveDir dir;
  dir.Write(PrefsStore::kFileName, "{\"version\": 1, \"values\": {\"ColorSymbols\": 1, \"LevelIndex\": 4");
  PrefsStore::Unload();
  EXPECT_FALSE(ColorSymbols::Enabled());
  EXPECT_TRUE(dir.Exists(std::string(PrefsStore::kFileName) + ".corrupt-1")) << "the old file is kept for recovery";
  ColorSymbols::SetEnabled(true);  // and the setting works on the fresh store
  PrefsStore::Unload();
  EXPECT_TRUE(ColorSymbols::Enabled());
  PrefsStore::Unload();
}

TEST(ColorSymbolShapes, EverySymbolIsAFillableShapeInsideTheUnitSquareAndNoneIsEmpty) {
  EXPECT_TRUE(ColorSymbols::Outline(ColorSymbol::None).empty());
  const int count = int(std::size(EnumNames<ColorSymbol>::names));
  for (int i = 1; i < count; ++i) {
    const auto s = ColorSymbol(i);
    SCOPED_TRACE(ColorSymbols::Name(s));
    const std::vector<Vec2> outline = ColorSymbols::Outline(s);
    ASSERT_GE(outline.size(), 3u);
    for (const Vec2& p : outline) {
      EXPECT_LE(std::abs(p.x), 0.5f);
      EXPECT_LE(std::abs(p.y), 0.5f);
    }
    // A simple polygon of n corners fills with n - 2 triangles; a shape that crosses
    // itself would draw holes or nothing.
    EXPECT_EQ(TriangulatePolygon(outline).size(), (outline.size() - 2) * 3);
    // Big enough to read: its box spans most of the square one way or the other.
    float minX = 1, maxX = -1, minY = 1, maxY = -1;
    for (const Vec2& p : outline) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    EXPECT_GT(std::max(maxX - minX, maxY - minY), 0.7f);
  }
}
