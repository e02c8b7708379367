/*
 * Turns loaded objects, components and assets into JSON with DumpFieldsJson and compares the
 * result with the form used in data files. The first test closes the circle: it feeds the dumped
 * fields through a JsonFieldReader into a fresh TestMover and dumps that one again. The second
 * checks that references come out as object paths or asset files, for a single component, a whole
 * tree and a data asset.
 */
#include "DataFixture.h"
#include "platform/data/FieldDump.h"
#include "platform/data/JsonFields.h"

namespace {

// What the dump writes, the loader reads back to the same values.
TEST_F(DataFixture, DumpReadsBackToTheSameFields) {
  GameObject* g = db->LoadTemplate("templates/Everything.json");
  ASSERT_TRUE(g);
  TestMover* m = g->GetComponent<TestMover>();
  const Json dumped = Json::parse(DumpFieldsJson(m));
  EXPECT_EQ(dumped["type"], "TestMover");
  EXPECT_EQ(dumped["enabled"], false);
  EXPECT_EQ(dumped["fields"]["speed"], 2.5);
  EXPECT_EQ(dumped["fields"]["mode"], "Fly");
  // Layers are written by name from the lowest bit up: bit 5 is UI, bit 8 is Ground.
  EXPECT_EQ(dumped["fields"]["mask"], Json::parse(R"(["UI", "Ground"])"));
  EXPECT_EQ(dumped["fields"]["tint"], Json::parse("[0.5, 0.5, 0.5, 1.0]"));

  GameObject* other = GameObject::CreatePrototype("copy");
  auto* copy = other->AddComponent<TestMover>();
  Problems problems{"dump", {}};
  JsonFieldReader r(dumped["fields"], "/fields", problems, nullptr, "TestMover");
  copy->Fields(r);
  r.Finish();
  // The message is evaluated only when the check fails, so at(0) is not reached with an empty
  // list.
  EXPECT_TRUE(problems.empty()) << problems.lines.at(0);
  EXPECT_EQ(Json::parse(DumpFieldsJson(copy)), dumped.contains("enabled") ? [&] {
    Json d = dumped;
    d["enabled"] = true;  // the switch is the component's, not a field
    return d;
  }() : dumped);
}

TEST_F(DataFixture, DumpNamesReferencesTheWayTheyAreAuthored) {
  GameObject* gun = db->InstantiateTemplate("templates/Gun.json");
  ASSERT_TRUE(gun);
  const Json d = Json::parse(DumpFieldsJson(gun->GetComponent<TestMover>()));
  // The path starts with the name of the root itself, so the child Left is "Gun/Left".
  EXPECT_EQ(d["fields"]["buddy"], Json::parse(R"({"ref": "Gun/Left", "component": "TestMover"})"));
  EXPECT_EQ(d["fields"]["spawn"], Json::parse(R"({"asset": "templates/Barrel.json"})"));
  EXPECT_EQ(d["fields"]["target"], Json::parse(R"({"ref": "Gun/Right/Tip", "component": "Transform"})"));

  const Json tree = Json::parse(DumpFieldsJson(gun));
  EXPECT_EQ(tree["name"], "Gun");
  EXPECT_EQ(tree["children"][0]["name"], "Left");
  EXPECT_EQ(tree["children"][0]["layer"], "Enemies");
  EXPECT_EQ(tree["children"][0]["components"][0]["fields"]["color"], Json::parse(R"({"asset": "colors/blue.json"})"));

  const Json asset = Json::parse(DumpFieldsJson(db->Load("Coins.json")));
  EXPECT_EQ(asset, Json::parse(R"({"type": "TestVariable", "fields": {"initialValue": 25}})"));
}

}  // namespace
