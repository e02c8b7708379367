// Component and asset types the data tests load, standing in for the game's own.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Operations.h"
#include "platform/core/TypeRegistry.h"

// The order matches the names array below: Run has the value 1 and names[1] is "Run". Add or move
// an enumerator and its name together.
enum class MoveMode { Walk, Run, Fly };
template <>
struct EnumNames<MoveMode> {
  static constexpr const char* names[] = {"Walk", "Run", "Fly"};
};

class TestColor : public Asset {
  CS_OBJECT(TestColor)
 public:
  Color color;
  // A reference to the class's own type, so colour assets can form a chain or point back at each
  // other.
  AssetRef<TestColor> next;
  void Fields(FieldVisitor& v) override {
    Visit(v, "color", color);
    Visit(v, "next", next);
  }
};

class TestVariable : public Asset {
  CS_OBJECT(TestVariable)
 public:
  float initialValue = 0.f;
  float value = 0.f;
  // Only initialValue is visited. value is working state, so a value changed during play never
  // goes through the visitor.
  void Fields(FieldVisitor& v) override { Visit(v, "initialValue", initialValue); }
  // Overwrites whatever value held: an asset whose initialValue is 5 starts with value 5. Without
  // this hook, value would stay at its default 0.
  void OnAfterDeserialize() override { value = initialValue; }
};

struct Waypoint {
  Vec3 position{0.f};
  float wait = 1.f;
  // A plain struct with no base class, so this is not an override. Waypoints are reached as the
  // elements of TestMover::route.
  void Fields(FieldVisitor& v) {
    Visit(v, "position", position);
    Visit(v, "wait", wait);
  }
};

class TestMover : public Behaviour {
  CS_OBJECT(TestMover)
 public:
  // Shared by every mover and not reset here, so a test that counts wakes has to set it or compare
  // with an earlier reading.
  static inline int awakeCount = 0;
  float speed = 1.f;
  int count = 0;
  bool loop = false;
  std::string label;
  MoveMode mode = MoveMode::Walk;
  Vec2 offset{0.f};
  Vec3 direction{0.f, 0.f, 1.f};
  Quat facing{1.f, 0.f, 0.f, 0.f};
  Color tint = Color::White();
  LayerMask mask;
  FloatCurve falloff;
  Ref<Transform> target;
  Ref<TestMover> buddy;
  Ref<GameObject> spawn;  // a template's root
  AssetRef<TestColor> color;
  std::vector<Ref<GameObject>> points;
  std::vector<Waypoint> route;
  // A list of lists, where the rows may differ in length.
  std::vector<std::vector<int>> grid;
  EventResponse onArrive;

  // Covers the authored fields in declaration order. awakeCount, sawPeerAtAwake and arrived are
  // left out because they record what happened at run time.
  void Fields(FieldVisitor& v) override {
    Visit(v, "speed", speed);
    Visit(v, "count", count);
    Visit(v, "loop", loop);
    Visit(v, "label", label);
    Visit(v, "mode", mode);
    Visit(v, "offset", offset);
    Visit(v, "direction", direction);
    Visit(v, "facing", facing);
    Visit(v, "tint", tint);
    Visit(v, "mask", mask);
    Visit(v, "falloff", falloff);
    Visit(v, "target", target);
    Visit(v, "buddy", buddy);
    Visit(v, "spawn", spawn);
    Visit(v, "color", color);
    Visit(v, "points", points);
    Visit(v, "route", route);
    Visit(v, "grid", grid);
    Visit(v, "onArrive", onArrive);
  }
  // The buddy reference is tested before anything is called through it, so a mover without a buddy
  // ends with sawPeerAtAwake false as well. A false flag alone does not prove that a peer was
  // missing.
  void Awake() override {
    ++awakeCount;
    // Every object of a scene file exists when the first one wakes.
    sawPeerAtAwake = buddy && buddy->gameObject() != nullptr && FindObjectOfType<TestMover>() != nullptr;
  }
  bool sawPeerAtAwake = false;
  int arrived = 0;
  // Registered under the name "Arrive" below. The counter tells a test how many times the
  // operation ran.
  void Arrive() { ++arrived; }
};

// A plain component (no enabled switch).
class TestLevel : public Component {
  CS_OBJECT(TestLevel)
 public:
  int number = 0;
  std::vector<Ref<GameObject>> segments;
  // Typed by component, while segments above refers to whole game objects.
  Ref<TestMover> enemyTemplate;
  void Fields(FieldVisitor& v) override {
    Visit(v, "number", number);
    Visit(v, "segments", segments);
    Visit(v, "enemyTemplate", enemyTemplate);
  }
};

// Like the game's registry asset: templates and defaults reached by its type name.
class TestIndex : public Asset {
  CS_OBJECT(TestIndex)
 public:
  Ref<TestMover> defaultEnemy;
  Ref<GameObject> overlay;
  Color rainbowColorCode;
  AssetRef<TestColor> defaultColor;
  void Fields(FieldVisitor& v) override {
    Visit(v, "defaultEnemy", defaultEnemy);
    Visit(v, "overlay", overlay);
    Visit(v, "rainbowColorCode", rainbowColorCode);
    Visit(v, "defaultColor", defaultColor);
  }
};

// Like a game configuration: lists of templates and assets.
class TestConfig : public Asset {
  CS_OBJECT(TestConfig)
 public:
  std::vector<Ref<TestLevel>> levels;
  std::vector<AssetRef<TestColor>> palette;
  AssetRef<TestVariable> coins;
  int startingCoins = 0;
  void Fields(FieldVisitor& v) override {
    Visit(v, "levels", levels);
    Visit(v, "palette", palette);
    Visit(v, "coins", coins);
    Visit(v, "startingCoins", startingCoins);
  }
};

// The type registrations run on each call, while the operation is registered only on the first
// one.
inline void RegisterTestDataTypes() {
  TypeRegistry::RegisterComponent<TestMover>();
  TypeRegistry::RegisterComponent<TestLevel>();
  TypeRegistry::RegisterAsset<TestColor>();
  TypeRegistry::RegisterAsset<TestVariable>();
  TypeRegistry::RegisterAsset<TestIndex>();
  TypeRegistry::RegisterAsset<TestConfig>();
  // The lambda initialises a function-local static, so it runs once per process. The function is
  // inline, so test files that include this header share the same flag.
  static bool once = [] {
    Operations::Register<TestMover>("Arrive", &TestMover::Arrive);
    return true;
  }();
  (void)once;
}
