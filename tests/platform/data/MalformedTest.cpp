/*
 * Feeds the loader broken templates, assets and scenes and checks that it refuses them with the
 * file, the place in it and what was expected there. The texts live in maps or strings and reach a
 * separate AssetDatabase through SetFileReader, while its messages arrive in the fixture's errors
 * through the log sink. Since a database remembers what it has refused, a new one is made for each
 * table case, and errors is cleared before it. The fixture's own database over the good folder
 * serves to show that the engine still works afterwards.
 */
#include <map>

#include "DataFixture.h"

namespace {

// Picks the load call for a case. Templates and assets fail with a null pointer, scenes with
// false; the test folds both into one bool.
enum class LoadAs { Template, Asset, Scene };

struct BadCase {
  const char* name;
  // The whole content of the pretend assets folder: path to text. A path not listed here counts as
  // a missing file, which several cases rely on.
  std::map<std::string, std::string> files;
  // A file path for templates and assets, but a bare name for scenes: "S" is found at
  // scenes/S.json.
  std::string load;
  LoadAs as;
  std::vector<std::string> expected;  // each must appear in what is reported
};

// A sound colour asset, used where a good file must load next to a refused one.
const char* kGood = R"({"type": "TestColor", "fields": {"color": [1, 1, 1]}})";

// A tree `levels` deep, and a template that nests a wide one many times over.
std::string DeepTree(int levels) {
  // Opens the objects, puts an empty one in the middle and closes them again. DeepTree(1) is
  // {"name": "n", "children": [{}]}, so the tree has levels + 1 objects on one line of descent;
  // 200 gives 201, well past the limit of 128.
  std::string s;
  for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
  s += "{}";
  for (int i = 0; i < levels; ++i) s += "]}";
  return s;
}
// Joins n copies with commas and no trailing one: Repeated("{}", 3) is "{}, {}, {}". In the object
// limit case wide.json has a root and 299 children, 300 objects. With its own root t.json holds 1
// + 218 * 300 = 65401 after entries 0 to 217, and entry 218 would make 65701, more than 65536,
// hence the expected /children/218.
std::string Repeated(const std::string& item, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? ", " : "") + item;
  return s;
}

// Some expected texts follow from exact input. In the too large number case 58 characters stand
// before 1e999 on the second line, so reformatting that string moves column 59. 1e39 fits a double
// but not a float, so it gets the float range message, whereas 2 and -1 get the channel message.
// "refused, 3 problems" counts those two channels and the extra key, which shows that reading goes
// on after the first problem.
std::vector<BadCase> Cases() {
  return {
      {"too deep a tree",
       {{"t.json", DeepTree(200)}},
       "t.json",
       LoadAs::Template,
       {"t.json: /children/0/children/0/", "the object tree is deeper than 128 levels"}},
      {"nested templates multiplying past the object limit",
       {{"t.json", R"({"children": [)" + Repeated(R"({"template": "wide.json"})", 300) + "]}"},
        {"wide.json", R"({"children": [)" + Repeated("{}", 299) + "]}"}},
       "t.json",
       LoadAs::Template,
       {"t.json: /children/218: the file would hold more than 65536 objects"}},
      {"wrong value type at a deep path",
       {{"levels/level1.json",
         R"({"name": "L", "children": [{"name": "a"}, {"name": "b"},
              {"name": "c", "components": [{"type": "TestMover", "fields": {"speed": "fast"}}]}]})"}},
       "levels/level1.json",
       LoadAs::Template,
       {R"(levels/level1.json: /children/2/components/0/fields/speed: expected a number, got "fast")"}},
      {"unknown component type",
       {{"t.json", R"({"name": "T", "components": [{"type": "Nope"}]})"}},
       "t.json",
       LoadAs::Template,
       {"t.json: /components/0/type: unknown component type 'Nope'"}},
      {"unknown field names the known ones",
       {{"t.json", R"({"components": [{"type": "TestLevel", "fields": {"numbr": 1}}]})"}},
       "t.json",
       LoadAs::Template,
       {"t.json: /components/0/fields/numbr: unknown field 'numbr' of TestLevel (its fields: number, segments, "
        "enemyTemplate)"}},
      {"unknown key of an object",
       {{"t.json", R"({"name": "T", "colour": 1})"}},
       "t.json",
       LoadAs::Template,
       {"t.json: /colour: unknown key 'colour' of an object"}},
      {"enum by an unknown name and out of range",
       {{"t.json", R"({"components": [{"type": "TestMover", "fields": {"mode": "Swim"}},
                                      {"type": "TestMover", "fields": {"mode": 3}}]})"}},
       "t.json",
       LoadAs::Template,
       {R"(t.json: /components/0/fields/mode: expected one of Walk, Run, Fly, got "Swim")",
        "t.json: /components/1/fields/mode: expected one of Walk, Run, Fly, got 3"}},
      {"unresolved object path",
       {{"t.json", R"({"components": [{"type": "TestMover", "fields": {"target": {"ref": "Nowhere"}}}]})"}},
       "t.json",
       LoadAs::Template,
       {"t.json: /components/0/fields/target: unresolved reference: no object at 'Nowhere' in this file"}},
      {"component missing on the named object",
       {{"t.json", R"({"components": [{"type": "TestMover", "fields": {"buddy": {"ref": "", "component": "TestLevel"}}}]})"}},
       "t.json",
       LoadAs::Template,
       {"t.json: /components/0/fields/buddy: unresolved reference: '' has no component TestLevel"}},
      {"asset reference to a missing file",
       {{"t.json", R"({"components": [{"type": "TestMover", "fields": {"color": {"asset": "colors/none.json"}}}]})"}},
       "t.json",
       LoadAs::Template,
       {"t.json: /components/0/fields/color: unresolved reference: missing file 'colors/none.json'"}},
      {"asset reference of the wrong type",
       {{"t.json", R"({"components": [{"type": "TestMover", "fields": {"color": {"asset": "other.json"}}}]})"},
        {"other.json", R"({"type": "TestVariable"})"}},
       "t.json",
       LoadAs::Template,
       {"t.json: /components/0/fields/color: unresolved reference: 'other.json' is a TestVariable, expected a "
        "TestColor"}},
      {"asset path leaving the assets folder",
       {{"t.json", R"({"components": [{"type": "TestMover", "fields": {"color": {"asset": "../../etc/passwd"}}}]})"}},
       "t.json",
       LoadAs::Template,
       {"'../../etc/passwd' is not a path inside the assets folder"}},
      {"nested template missing",
       {{"t.json", R"({"name": "T", "children": [{"template": "templates/Missing.json"}]})"}},
       "t.json",
       LoadAs::Template,
       {"t.json: /children/0/template: cannot use template 'templates/Missing.json': missing file "
        "'templates/Missing.json'"}},
      {"template nesting itself",
       {{"a.json", R"({"name": "A", "children": [{"template": "a.json"}]})"}},
       "a.json",
       LoadAs::Template,
       {"a.json: /children/0/template: template 'a.json' nests itself (a.json -> a.json)"}},
      {"templates nesting each other",
       {{"a.json", R"({"name": "A", "children": [{"template": "b.json"}]})"},
        {"b.json", R"({"name": "B", "children": [{"name": "x", "children": [{"template": "a.json"}]}]})"}},
       "a.json",
       LoadAs::Template,
       {"b.json: /children/0/children/0/template: template 'a.json' nests itself (a.json -> b.json -> a.json)",
        "a.json: /children/0/template: cannot use template 'b.json': 'b.json' has problems of its own"}},
      {"override of a path the template lacks",
       {{"t.json", R"({"name": "T", "children": [{"template": "in.json", "overrides": [{"path": "Nope", "tag": "x"}]}]})"},
        {"in.json", R"({"name": "In"})"}},
       "t.json",
       LoadAs::Template,
       {"t.json: /children/0/overrides/0/path: no object at 'Nope' in template instance 'In'"}},
      {"not JSON at all",
       {{"t.json", R"({"name": "T", )"}},
       "t.json",
       LoadAs::Template,
       {"t.json: /: not valid JSON: line 1, column"}},
      {"a number too large for a double, placed at its line and column",
       {{"t.json", "{\"name\": \"T\",\n \"components\": [{\"type\": \"TestMover\", \"fields\": {\"count\": 1e999}}]}"}},
       "t.json",
       LoadAs::Template,
       {"t.json: /: not valid JSON: line 2, column 59: the number '1e999' is too large"}},
      {"colour channel out of range, every problem in one report",
       {{"c.json", R"({"type": "TestColor", "fields": {"color": [2, 0, -1]}, "extra": true})"}},
       "c.json",
       LoadAs::Asset,
       {"c.json: /fields/color/0: expected a colour channel in 0..1, got 2",
        "c.json: /fields/color/2: expected a colour channel in 0..1, got -1",
        "c.json: /extra: unknown key 'extra' of a data asset", "c.json: refused, 3 problems"}},
      {"colour channel beyond any float",
       {{"c.json", R"({"type": "TestColor", "fields": {"color": [1e39, 0, -1e39, 1]}})"}},
       "c.json",
       LoadAs::Asset,
       {"c.json: /fields/color/0: expected a number in float range", "c.json: /fields/color/2: expected a number in float range"}},
      {"unknown asset type",
       {{"c.json", R"({"type": "Nope"})"}},
       "c.json",
       LoadAs::Asset,
       {"c.json: /type: unknown asset type 'Nope'"}},
      {"data asset naming a scene object",
       {{"c.json", R"({"type": "TestConfig", "fields": {"levels": [{"ref": "Level1"}]}})"}},
       "c.json",
       LoadAs::Asset,
       {"c.json: /fields/levels/0: unresolved reference: a data asset has no object tree"}},
      {"integer out of range and a bad list",
       {{"t.json", R"({"components": [{"type": "TestMover", "fields": {"count": 1e12, "points": {"ref": ""}}}]})"}},
       "t.json",
       LoadAs::Template,
       {"t.json: /components/0/fields/count: expected an integer, got 1000000000000.0",
        "t.json: /components/0/fields/points: expected a list, got an object"}},
      {"curve keys out of order and an unknown layer",
       {{"t.json", R"({"layer": "Nope", "components": [{"type": "TestMover", "fields": {
            "falloff": [[1, 0], [0, 1]], "mask": ["Default", "Nope"]}}]})"}},
       "t.json",
       LoadAs::Template,
       {"t.json: /layer: expected a layer name (Default, TransparentFX, Ignore Raycast, Water, UI, Ground, Enemies) or number 0..31",
        "t.json: /components/0/fields/falloff/1/time: expected curve keys in order of time, got 0 after 1",
        R"(t.json: /components/0/fields/mask/1: expected a layer name (Default, TransparentFX, Ignore Raycast, Water, UI, Ground, Enemies), got "Nope")"}},
      {"a bad scene builds nothing",
       {{"scenes/S.json", R"({"objects": [{"name": "Good"}, {"name": "Bad", "components": [{"type": "Nope"}]}]})"}},
       "S",
       LoadAs::Scene,
       {"scenes/S.json: /objects/1/components/0/type: unknown component type 'Nope'"}},
  };
}

// Runs the same steps for each case: load, expect refusal, look for the expected pieces, then load
// again and expect no new message.
TEST_F(DataFixture, MalformedFilesAreRefusedWithFilePathAndExpectation) {
  for (const BadCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    errors.clear();
    // The root is a placeholder, as the reader set below supplies the texts. With a database
    // shared between cases, t.json refused in one would still be refused in the next, whatever its
    // new text.
    AssetDatabase bad("unused", false);
    // Returning false tells the database that the file does not exist. The lambda refers to the
    // case's map and is used only within this iteration.
    bad.SetFileReader([&](const std::string& path, std::string& text) {
      auto it = c.files.find(path);
      if (it == c.files.end()) return false;
      text = it->second;
      return true;
    });
    // Taken before the load, so objects built for the sound part of a bad file show up as a
    // difference if they are left behind. The bad scene has the sound object "Good" ahead of the
    // broken one for this reason.
    const size_t objectsBefore = AllGameObjects().size();
    auto load = [&] {
      switch (c.as) {
        case LoadAs::Template: return bad.LoadTemplate(c.load) != nullptr;
        case LoadAs::Asset: return bad.Load(c.load) != nullptr;
        case LoadAs::Scene: return bad.LoadSceneFile(c.load);
      }
      // Not reached for the three values of LoadAs; it gives the lambda a result on the path after
      // the switch.
      return false;
    };
    EXPECT_FALSE(load());
    EXPECT_EQ(AllGameObjects().size(), objectsBefore);
    const std::string reported = AllErrors();
    for (const std::string& e : c.expected) EXPECT_NE(reported.find(e), std::string::npos) << "missing: " << e << "\nreported:\n" << reported;
    // Reported once: asking again refuses quietly.
    const size_t count = errors.size();
    // At least one rather than exactly one, since a case can refuse two files: with a.json and
    // b.json nesting each other, both are reported.
    EXPECT_GE(count, 1u);
    EXPECT_FALSE(load());
    EXPECT_EQ(errors.size(), count);
  }
  // The game goes on with what it has.
  errors.clear();
  // Uses the fixture's engine and database, not the refused ones: frames still run, and a good
  // template still instantiates without an error.
  engine.RunFrames(3, 0.02f);
  ASSERT_TRUE(db->InstantiateTemplate("templates/Gun.json"));
  EXPECT_TRUE(errors.empty()) << AllErrors();
}

// A path of megabytes (a generated or damaged file) is refused in a line of its own
// length, not repeated whole.
TEST_F(DataFixture, AHugePathIsRefusedInAShortMessage) {
  // 10 * 1048576 = 10485760 characters, the number the message must give in place of the path
  // itself.
  const std::string path(10u << 20, 'a');
  const std::string text = R"({"name": "T", "children": [{"template": ")" + path + R"("}]})";
  AssetDatabase bad("unused", false);
  bad.SetFileReader([&](const std::string& p, std::string& out) {
    if (p != "t.json") return false;
    out = text;
    return true;
  });
  errors.clear();
  EXPECT_EQ(bad.LoadTemplate("t.json"), nullptr);
  const std::string reported = AllErrors();
  // The limit covers the whole report, so the path may not appear in full in any part of it. The
  // failure text is cut to 400 characters as well, or a failing run would print megabytes.
  EXPECT_LT(reported.size(), 400u) << reported.substr(0, 400);
  EXPECT_NE(reported.find("t.json: /children/0/template: cannot use template"), std::string::npos) << reported;
  EXPECT_NE(reported.find("is a path of 10485760 characters, expected at most 1024"), std::string::npos) << reported;
}

// An asset refused because of a bad reference leaves nothing behind that others could use.
TEST_F(DataFixture, RefusedAssetIsNotHandedOutAndOthersStillLoad) {
  // a.json names the good colour first and the bad one second, so ok.json is already wanted by a
  // file that ends up refused and must still be usable by itself.
  std::map<std::string, std::string> files = {
      {"a.json", R"({"type": "TestConfig", "fields": {"palette": [{"asset": "ok.json"}, {"asset": "bad.json"}]}})"},
      {"ok.json", kGood},
      {"bad.json", R"({"type": "TestColor", "fields": {"color": "red"}})"}};
  AssetDatabase mem("unused", false);
  mem.SetFileReader([&](const std::string& path, std::string& text) {
    if (!files.count(path)) return false;
    text = files[path];
    return true;
  });
  // Loading a.json pulls in bad.json, so both are refused here. The direct request for bad.json
  // that follows is answered from that refusal and adds no message.
  EXPECT_EQ(mem.Load("a.json"), nullptr);
  EXPECT_EQ(mem.Load("bad.json"), nullptr);
  ASSERT_TRUE(mem.Load<TestColor>("ok.json"));
  // Problems stay available per file after the refusal. bad.json keeps its own, while a.json has
  // one at the list entry that named it, /fields/palette/1, which only says that the other file
  // has problems.
  EXPECT_EQ(mem.ProblemsOf("bad.json").size(), 1u);
  EXPECT_NE(mem.ProblemsOf("a.json").at(0).find("a.json: /fields/palette/1: unresolved reference: 'bad.json' has "
                                                 "problems of its own"),
            std::string::npos);
  ASSERT_EQ(errors.size(), 2u);  // one report per refused file
}

}  // namespace
