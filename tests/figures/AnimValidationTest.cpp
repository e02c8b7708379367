// What the validator learns from the animation layer: unsound state machines and
// figures, and animation events whose operation the animated object does not have.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "figures/Register.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Register.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Operations.h"
#include "platform/core/TypeRegistry.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Validate.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Register.h"
#include "platform/render/Register.h"
#include "TempFolder.h"

namespace {

// Stands in for a game component that an animation event calls.
class StepListener : public Component {
  CS_OBJECT(StepListener)
 public:
  int steps = 0;
  // The machine text built below refers to this method by the string "OnFootstep", so the
  // registered name and the name in that text have to stay equal.
  void OnFootstep() { ++steps; }
};

// The validator meets component types and operations as names in asset text, so these
// registrations have to be in place before a folder is validated.
void RegisterTypes() {
  RegisterAnimTypes();
  RegisterFigureTypes();
  RegisterRenderTypes();
  RegisterPhysicsTypes();
  TypeRegistry::RegisterComponent<StepListener>();
  // The initialiser of a function-local static runs once per process, so calling RegisterTypes
  // again repeats the type registrations above but not the operation's.
  static bool once = [] {
    Operations::Register<StepListener>("OnFootstep", &StepListener::OnFootstep);
    return true;
  }();
  (void)once;
}

namespace fs = std::filesystem;

// Keys are paths relative to the folder's root, values the file texts. The report names files by
// these same paths, so renaming a key means changing the expected lines too.
struct Folder : TempFolder {
  explicit Folder(const std::map<std::string, std::string>& files) : TempFolder("anim_validate", files) {}
};

// A walk whose event calls OnFootstep; `to` is where its one transition goes.
std::string Machine(const std::string& to = "Idle") {
  // `to` is spliced in unescaped, so it must be plain text that fits inside a JSON string. "Idle"
  // names the second state and resolves; "Run" names no state, and the report places it at
  // /fields/states/0/transitions/0/to because Walk is state 0 and this is its first transition.
  return R"({"type": "AnimatorStateMachine", "fields": {
      "parameters": [{"name": "Speed", "type": "Float"}],
      "states": [{"name": "Walk", "clip": "Walk", "events": [{"time": 0.1, "operation": "OnFootstep"}],
                  "transitions": [{"to": ")" + to + R"(", "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0.1}]}]},
                 {"name": "Idle", "clip": "Idle"}]}})";
}

// All ten parts; `badSize` gives part `badPart` that size.
std::string Figure(int badPart = -1, const char* badSize = "[3, 0, 3]") {
  // The order matters: `badPart` indexes this list, so 2 is ArmUpperLeft and 3 is ArmUpperRight.
  // The default of -1 matches no index and leaves the figure sound.
  static const char* types[] = {"Head",         "Torso",        "ArmUpperLeft",  "ArmUpperRight", "ArmLowerLeft",
                                "ArmLowerRight", "LegUpperLeft", "LegUpperRight", "LegLowerLeft",  "LegLowerRight"};
  std::string parts;
  // `badSize` is pasted in as raw JSON, so it can carry more than a size. With [4, 4, 4], "type":
  // "Head" for part 3, that object has two "type" keys and the later one counts: Head is then
  // listed twice and ArmUpperRight is missing.
  for (int i = 0; i < 10; ++i)
    parts += std::string(i ? ", " : "") + R"({"type": ")" + types[i] + R"(", "size": )" +
             (i == badPart ? badSize : "[4, 4, 4]") + "}";
  return R"({"type": "FigureDescription", "fields": {"role": "Enemy", "parts": [)" + parts + "]}}";
}

// An object with an animator on the machine, and the listener `where`: on the same
// object, on a child, or nowhere.
std::string Walker(const std::string& where) {
  // The animator goes first, so its path is /components/0 whether or not the listener follows it
  // on the same object.
  const std::string animator = R"({"type": "Animator", "fields": {"controller": {"asset": "animations/Walk.json"}}})";
  const std::string listener = R"({"type": "StepListener"})";
  std::string components = animator + (where == "self" ? ", " + listener : std::string());
  // The leading comma belongs to the optional piece, so the object stays valid JSON without
  // children. A value other than "self" or "child", such as "none", leaves the listener out
  // altogether.
  std::string children = where == "child" ? R"(, "children": [{"name": "Hand", "components": [)" + listener + "]}]" : "";
  return R"({"name": "Walker", "components": [)" + components + "]" + children + "}";
}

TEST(AnimValidation, ValidatorListsEachUnsoundFileWithItsPlace) {
  RegisterTypes();
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    // Entries are matched as substrings, so one may stop early and their order is not checked. A
    // closing count pins the total: in the second case the machine file is sound by itself and the
    // three objects using it fail, giving 3 problems in 3 of 4 files.
    std::vector<std::string> lines;  // empty: the folder is clean
  } cases[] = {
      {"sound machine and figure; the animated object has the operation",
       {{"animations/Walk.json", Machine()},
        {"figures/Grunt.json", Figure()},
        {"templates/Walker.json", Walker("self")},
        {"scenes/Main.json", R"({"objects": [{"template": "templates/Walker.json"}]})"}},
       {}},
      {"an event naming an operation that no component of the animated object has",
       {{"animations/Walk.json", Machine()},
        {"templates/Walker.json", Walker("child")},
        {"templates/Bare.json", Walker("none")},
        {"scenes/Main.json", R"({"objects": [{"name": "Ghost", "components": [
            {"type": "Animator", "fields": {"controller": {"asset": "animations/Walk.json"}}}]}]})"}},
       {"templates/Walker.json: /components/0/fields/controller: animations/Walk.json states[0].events[0] (state "
        "\"Walk\") calls the operation \"OnFootstep\", which no component of 'Walker' has",
        "templates/Bare.json: /components/0/fields/controller: animations/Walk.json states[0].events[0]",
        "scenes/Main.json: /objects/0/components/0/fields/controller: animations/Walk.json states[0].events[0] "
        "(state \"Walk\") calls the operation \"OnFootstep\", which no component of 'Ghost' has",
        "3 problems in 3 of 4 files"}},
      {"a transition to an unknown state; the template on it cannot use it",
       {{"animations/Walk.json", Machine("Run")}, {"templates/Walker.json", Walker("self")}},
       {"animations/Walk.json: /fields/states/0/transitions/0/to: unknown state \"Run\"",
        "templates/Walker.json: /components/0/fields/controller: unresolved reference: 'animations/Walk.json' has "
        "problems of its own",
        "2 problems in 2 of 2 files"}},
      {"figures with a bad part: a flat box, a part listed twice",
       {{"figures/Flat.json", Figure(2)}, {"figures/Twice.json", Figure(3, "[4, 4, 4], \"type\": \"Head\"")}},
       {"figures/Flat.json: /fields/parts/2/size: expected whole numbers of voxels from 1 to 64",
        "figures/Twice.json: /fields/parts/3/type: Head is listed twice",
        "figures/Twice.json: /fields/parts: missing the part ArmUpperRight"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder(c.files);
    std::ostringstream out;
    // The result is 0 or 1, not the number of problems: the case with three problems also expects
    // 1.
    EXPECT_EQ(ValidateAssets(folder.dir.string(), out), c.lines.empty() ? 0 : 1) << out.str();
    for (const std::string& l : c.lines) EXPECT_NE(out.str().find(l), std::string::npos) << l << "\n" << out.str();
  }
}

}  // namespace
