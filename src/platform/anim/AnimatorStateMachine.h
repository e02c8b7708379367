// The state-machine asset an Animator runs (assets/animations/*.json): parameters,
// states playing clips, transitions with conditions, exit times and blends, an
// any-state, state behaviours and animation events.
//
//   {"parameters": [{"name": "Speed", "type": "Float"}, {"name": "Land", "type": "Trigger"}],
//    "defaultState": "Idle",
//    "states": [{"name": "Walk", "clip": "Walk", "loop": true, "offsetParameter": "Offset",
//                "speedParameter": "Speed", "speedParameterScale": 0.5,
//                "transitions": [{"to": "Idle", "duration": 0.2,
//                                 "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0.1}]}],
//                "behaviours": [{"type": "SomeBehaviour", "settings": [{"field": "walkSpeed", "value": "0"}]}],
//                "events": [{"marker": "Release", "operation": "Throw"}]}],
//    "anyStateTransitions": [...]}
#pragma once

#include <string>
#include <vector>

#include "platform/core/Asset.h"

enum class AnimatorParameterType { Float, Bool, Trigger };
template <>
struct EnumNames<AnimatorParameterType> {
  static constexpr const char* names[] = {"Float", "Bool", "Trigger"};
};

// If / IfNot test a bool or a trigger; Greater / Less compare a float with the threshold.
enum class AnimatorConditionMode { If, IfNot, Greater, Less };
template <>
struct EnumNames<AnimatorConditionMode> {
  static constexpr const char* names[] = {"If", "IfNot", "Greater", "Less"};
};

struct AnimatorParameterDef {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.f;
  bool defaultBool = false;
  void Fields(FieldVisitor& v);
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.f;
  void Fields(FieldVisitor& v);
};

struct AnimatorTransition {
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  // With an exit time the transition may only fire once the state has played that
  // far (normalised: 1 = one clip length; a looping state checks it once per loop).
  bool hasExitTime = false;
  float exitTime = 1.f;
  float duration = 0.15f;  // blend, seconds
  // Any-state transitions only: may fire while already in the destination state.
  bool canTransitionToSelf = false;
  void Fields(FieldVisitor& v);
};

struct StateBehaviourSetting {
  std::string field;
  std::string value;  // text form: "2.5", "true", "Run"
  void Fields(FieldVisitor& v);
};

struct StateBehaviourDef {
  std::string type;
  std::vector<StateBehaviourSetting> settings;
  void Fields(FieldVisitor& v);
};

// An operation called on the animated object's components at a clip time. The time
// is `marker`'s when a marker is named, otherwise `time` (seconds into the clip).
struct AnimationEventDef {
  std::string marker;
  float time = 0.f;
  std::string operation;
  // A fixed argument: "none", "bool", "int", "float" or "string".
  std::string argument = "none";
  bool boolValue = false;
  int intValue = 0;
  float floatValue = 0.f;
  std::string stringValue;
  void Fields(FieldVisitor& v);
};

struct AnimatorStateDef {
  std::string name;
  std::string clip;
  float speed = 1.f;
  // When set, the state's speed is multiplied by this float parameter times the scale
  // (a walk authored for 2 units/s uses the speed parameter with scale 0.5).
  std::string speedParameter;
  float speedParameterScale = 1.f;
  bool loop = true;
  // A float parameter in 0..1 that a looping state starts at, as a fraction of its
  // clip, so that figures entering the same state do not move in step.
  std::string offsetParameter;
  std::vector<AnimatorTransition> transitions;
  std::vector<StateBehaviourDef> behaviours;
  std::vector<AnimationEventDef> events;
  void Fields(FieldVisitor& v);
};

class AnimatorStateMachine : public Asset {
  CS_OBJECT(AnimatorStateMachine)

 public:
  std::vector<AnimatorParameterDef> parameters;
  std::string defaultState;  // the first state when empty
  std::vector<AnimatorStateDef> states;
  std::vector<AnimatorTransition> anyStateTransitions;  // tried before the current state's

  void Fields(FieldVisitor& v) override;
  // The problems Validate(false) finds: the asset database refuses a file that has
  // any. Whether an event's operation exists is asked where the machine is bound to
  // an object (Animator::CheckEventBindings), since a machine is shared by objects
  // of different make-up.
  void CollectProblems(std::vector<std::string>& out) const override;

  int FindState(const std::string& name) const;  // -1 when absent
  const AnimatorParameterDef* FindParameter(const std::string& name) const;

  // Every problem of the asset, each naming its place ("states[2].transitions[0]:
  // unknown state \"Rnu\""): unknown clips, states, parameters, condition modes that
  // do not suit the parameter's type, unknown behaviour types and fields, unknown
  // markers, and (with `checkOperations`) event operations that no registered
  // component type has. Empty when the asset is sound.
  std::vector<std::string> Validate(bool checkOperations = true) const;
};
