// Checks that a type makes on its own data once the file is built: the database
// places each problem at the entry that wrote it and refuses the file.

#include <filesystem>
#include <map>
#include <sstream>

#include "DataFixture.h"
#include "platform/data/Validate.h"
#include "TempFolder.h"

namespace {

// An asset whose fields must agree with each other.
class TestNameList : public Asset {
  CS_OBJECT(TestNameList)
 public:
  // Must hold at least one name and no name twice. Fields takes the list as it is; both rules are
  // checked in CollectProblems.
  std::vector<std::string> names;
  // Optional: an empty string means no choice was made, otherwise it must equal one of the names.
  std::string first;
  void Fields(FieldVisitor& v) override {
    Visit(v, "names", names);
    Visit(v, "first", first);
  }
  // Appends one line per problem and leaves the list alone when the data is sound. A field named
  // before the colon becomes a place in the file: "names[1]: ..." is reported at /fields/names/1,
  // while a line with no such prefix lands at /fields.
  void CollectProblems(std::vector<std::string>& out) const override {
    if (names.empty()) out.push_back("expected at least one name");
    // Compares each name with those before it, so the later one of a pair is reported: for ["a",
    // "a"] the only match is i = 1, j = 0, which blames names[1]. An empty list skips the loops.
    for (size_t i = 0; i < names.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        if (names[i] == names[j]) out.push_back("names[" + std::to_string(i) + "]: \"" + names[i] + "\" twice");
    if (!first.empty() && std::find(names.begin(), names.end(), first) == names.end())
      out.push_back("first: \"" + first + "\" is not among the names");
  }
};

// A component that calls an operation on its own object, as an animator's events do.
class TestCaller : public Component {
  CS_OBJECT(TestCaller)
 public:
  std::string operation;
  void Fields(FieldVisitor& v) override { Visit(v, "operation", operation); }
  // Asks about the whole object, so the answer is right only once the siblings are attached.
  // kInner lists the caller before the mover; a check made while the caller's own fields were
  // being read would refuse that sound template.
  void CollectProblems(std::vector<std::string>& out) const override {
    if (!Operations::Exists(gameObject(), operation))
      out.push_back("operation: no component of '" + gameObject()->name + "' has \"" + operation + "\"");
  }
};

// A component that needs its sibling mover to carry a label.
class TestLabelCheck : public Component {
  CS_OBJECT(TestLabelCheck)
 public:
  // Depends on another component's field, so an override of the mover alone can make this one
  // unsound; an object without a TestMover passes. An outer file that does so has no entry for
  // this component, and the report then gives the nesting entry plus type and object: /children/0:
  // TestLabelCheck on 'Labelled'.
  void CollectProblems(std::vector<std::string>& out) const override {
    if (auto* m = GetComponent<TestMover>(); m && m->label.empty()) out.push_back("mover: expected a label on the mover");
  }
};

// The JSON in the tests names types by string, so both tests call this before they load or
// validate.
void RegisterTypes() {
  RegisterTestDataTypes();
  TypeRegistry::RegisterAsset<TestNameList>();
  TypeRegistry::RegisterComponent<TestCaller>();
  TypeRegistry::RegisterComponent<TestLabelCheck>();
}

namespace fs = std::filesystem;

// Keys are paths relative to the folder, values the text of the files.
struct Folder : TempFolder {
  explicit Folder(const std::map<std::string, std::string>& files) : TempFolder("collect", files) {}
};

// Sound on its own: the caller's operation is on a sibling listed after it.
const char* kInner = R"({"name": "Walker", "components": [
    {"type": "TestCaller", "fields": {"operation": "Arrive"}}, {"type": "TestMover"}]})";

TEST(CollectProblems, EachProblemIsListedAtTheEntryThatWroteIt) {
  RegisterTypes();
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    // Pieces of text looked for anywhere in the output, so neither their order nor extra lines are
    // checked. A summary piece pins the total: "3 problems in 2 of 2 files" is two from Names.json
    // and one from Empty.json.
    std::vector<std::string> lines;  // empty: the folder is clean
  } cases[] = {
      {"fields that agree, a caller whose sibling comes after it, the same nested and in a scene",
       {{"Names.json", R"({"type": "TestNameList", "fields": {"names": ["a", "b"], "first": "b"}})"},
        {"templates/Walker.json", kInner},
        {"templates/Group.json", R"({"name": "Group", "children": [{"template": "templates/Walker.json"}]})"},
        {"scenes/Main.json", R"({"objects": [{"template": "templates/Group.json"}]})"}},
       {}},
      {"an asset's own places, and a line without one at its fields",
       {{"Names.json", R"({"type": "TestNameList", "fields": {"names": ["a", "a"], "first": "c"}})"},
        {"Empty.json", R"({"type": "TestNameList"})"}},
       {"Names.json: /fields/names/1: \"a\" twice", "Names.json: /fields/first: \"c\" is not among the names",
        "Empty.json: /fields: expected at least one name", "3 problems in 2 of 2 files"}},
      {"a component in a template's child, its operation only on another object",
       {{"templates/T.json", R"({"name": "Root", "components": [{"type": "TestMover"}], "children": [
            {"name": "Hand", "components": [{"type": "TestLevel"}, {"type": "TestCaller", "fields": {"operation": "Arrive"}}]}]})"}},
       {"templates/T.json: /children/0/components/1/fields/operation: no component of 'Hand' has \"Arrive\""}},
      {"a nested template's component, overridden in the outer file",
       {{"templates/Walker.json", kInner},
        {"templates/Outer.json", R"({"name": "Outer", "children": [{"template": "templates/Walker.json", "overrides": [
            {"path": ".", "component": "TestCaller", "fields": {"operation": "Leave"}}]}]})"}},
       {"templates/Outer.json: /children/0/overrides/0/fields/operation: no component of 'Walker' has \"Leave\""}},
      {"a nested template's component that the outer file leaves alone but makes unsound",
       {{"templates/Labelled.json", R"({"name": "Labelled", "components": [
            {"type": "TestLabelCheck"}, {"type": "TestMover", "fields": {"label": "x"}}]})"},
        {"templates/Outer.json", R"({"name": "Outer", "children": [{"template": "templates/Labelled.json", "overrides": [
            {"path": ".", "component": "TestMover", "fields": {"label": ""}}]}]})"}},
       {"templates/Outer.json: /children/0: TestLabelCheck on 'Labelled': mover: expected a label on the mover",
        "1 problem in 1 of 2 files"}},
      {"a component of a scene object",
       {{"scenes/Main.json", R"({"objects": [{"name": "A", "components": [{"type": "TestCaller", "fields": {"operation": "Arrive"}}]}]})"}},
       {"scenes/Main.json: /objects/0/components/0/fields/operation: no component of 'A' has \"Arrive\""}},
      {"a file with a malformed field is reported for that alone",
       {{"Names.json", R"({"type": "TestNameList", "fields": {"names": "a", "first": "c"}})"}},
       {"Names.json: /fields/names: expected", "1 problem in 1 of 1 file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder(c.files);
    std::ostringstream out;
    const int code = ValidateAssets(folder.dir.string(), out);
    // The return code tells only clean from refused: three problems give 1, the same as one
    // problem.
    EXPECT_EQ(code, c.lines.empty() ? 0 : 1) << out.str();
    for (const std::string& l : c.lines) EXPECT_NE(out.str().find(l), std::string::npos) << l << "\n" << out.str();
  }
}

TEST(CollectProblems, ARefusedFileIsNotHandedOutAndIsReportedOnce) {
  RegisterTypes();
  Folder folder({{"templates/T.json", R"({"name": "T", "components": [{"type": "TestCaller", "fields": {"operation": "Nope"}}]})"},
                 {"Names.json", R"({"type": "TestNameList", "fields": {"names": ["a"], "first": "z"}})"}});
  std::vector<std::string> errors;
  // The sink holds a reference to errors, so the previous sink is put back before errors goes out
  // of scope.
  auto old = Log::SetSink([&](LogLevel l, const std::string& m) {
    if (l == LogLevel::Error) errors.push_back(m);
  });
  {
    // The inner block ends the engine while the sink is still installed, so an error logged during
    // shutdown would be counted too.
    Engine engine;
    AssetDatabase* db = engine.AddSystem<AssetDatabase>(folder.dir.string());
    EXPECT_FALSE(db->LoadTemplate("templates/T.json"));
    EXPECT_FALSE(db->LoadTemplate("templates/T.json"));
    EXPECT_FALSE(db->Load("Names.json"));
    EXPECT_FALSE(db->InstantiateTemplate("templates/T.json"));
  }
  Log::SetSink(old);
  // Four requests, two messages: the second load and the instantiation of T.json fail without a
  // new one. ASSERT stops here because the lines below index errors[0] and errors[1].
  ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("templates/T.json: /components/0/fields/operation"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("Names.json: /fields/first"), std::string::npos) << errors[1];
}

}  // namespace
