/*
 * Names the data keys of the state-machine asset's parts, looks states and parameters up by name,
 * and checks a machine for mistakes. Validate() walks the parameters, the states with all they
 * hold, and the any-state transitions, adding a message to one list for each problem it meets. It
 * carries on after a problem, so one run can report many. Messages start with a place built up on
 * the way down, such as states[2].transitions[0]. The checks read the machine and leave it
 * unchanged.
 */
#include "platform/anim/AnimatorStateMachine.h"

#include "platform/anim/AnimationClip.h"
#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/Operations.h"
#include "platform/core/TypeRegistry.h"

void AnimatorParameterDef::Fields(FieldVisitor& v) {
  Visit(v, "name", name);
  Visit(v, "type", type);
  Visit(v, "defaultFloat", defaultFloat);
  Visit(v, "defaultBool", defaultBool);
}

void AnimatorCondition::Fields(FieldVisitor& v) {
  Visit(v, "parameter", parameter);
  Visit(v, "mode", mode);
  Visit(v, "threshold", threshold);
}

void AnimatorTransition::Fields(FieldVisitor& v) {
  Visit(v, "to", to);
  Visit(v, "conditions", conditions);
  Visit(v, "hasExitTime", hasExitTime);
  Visit(v, "exitTime", exitTime);
  Visit(v, "duration", duration);
  Visit(v, "canTransitionToSelf", canTransitionToSelf);
}

void StateBehaviourSetting::Fields(FieldVisitor& v) {
  Visit(v, "field", field);
  Visit(v, "value", value);
}

void StateBehaviourDef::Fields(FieldVisitor& v) {
  Visit(v, "type", type);
  Visit(v, "settings", settings);
}

// The four value members use shorter keys than their C++ names: boolValue is "bool" in the data,
// stringValue is "string". These are the same words that `argument` accepts.
void AnimationEventDef::Fields(FieldVisitor& v) {
  Visit(v, "marker", marker);
  Visit(v, "time", time);
  Visit(v, "operation", operation);
  Visit(v, "argument", argument);
  Visit(v, "bool", boolValue);
  Visit(v, "int", intValue);
  Visit(v, "float", floatValue);
  Visit(v, "string", stringValue);
}

void AnimatorStateDef::Fields(FieldVisitor& v) {
  Visit(v, "name", name);
  Visit(v, "clip", clip);
  Visit(v, "speed", speed);
  Visit(v, "speedParameter", speedParameter);
  Visit(v, "speedParameterScale", speedParameterScale);
  Visit(v, "loop", loop);
  Visit(v, "offsetParameter", offsetParameter);
  Visit(v, "transitions", transitions);
  Visit(v, "behaviours", behaviours);
  Visit(v, "events", events);
}

void AnimatorStateMachine::Fields(FieldVisitor& v) {
  Visit(v, "parameters", parameters);
  Visit(v, "defaultState", defaultState);
  Visit(v, "states", states);
  Visit(v, "anyStateTransitions", anyStateTransitions);
}

// The first match wins, so of two states with the same name the later one cannot be reached by
// name. The result is an index into `states` and holds only while that list keeps its order.
int AnimatorStateMachine::FindState(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return int(i);
  return -1;
}

// The pointer leads into `parameters`, so adding or removing entries there can leave it dangling.
const AnimatorParameterDef* AnimatorStateMachine::FindParameter(const std::string& name) const {
  for (const AnimatorParameterDef& p : parameters)
    if (p.name == name) return &p;
  return nullptr;
}

namespace {
// The answer depends on which component types are registered at the time of the call: with none
// registered, no operation is found.
bool AnyComponentTypeHas(const std::string& operation) {
  for (const std::string& type : TypeRegistry::ComponentTypeNames())
    if (Operations::ExistsForType(type, operation)) return true;
  return false;
}

// `at` is the path of the transition itself, so a state's transitions and the any-state ones share
// these checks.
void CheckTransition(const AnimatorStateMachine& sm, const AnimatorTransition& t, const std::string& at,
                     std::vector<std::string>& out) {
  if (sm.FindState(t.to) < 0) out.push_back(at + ".to: unknown state \"" + t.to + "\"");
  if (t.duration < 0.f) out.push_back(at + ".duration: expected a duration of 0 or more");
  if (!t.hasExitTime && t.conditions.empty())
    out.push_back(at + ": expected conditions or an exit time (it would fire every frame)");
  for (size_t c = 0; c < t.conditions.size(); ++c) {
    const AnimatorCondition& cond = t.conditions[c];
    const std::string place = at + ".conditions[" + std::to_string(c) + "]";
    const AnimatorParameterDef* p = sm.FindParameter(cond.parameter);
    if (!p) {
      out.push_back(place + ".parameter: unknown parameter \"" + cond.parameter + "\"");
      // Without a declaration there is no type to hold the mode against, and the code below reads
      // through `p`.
      continue;
    }
    // Greater and Less belong to Float, If and IfNot to Bool and Trigger. Comparing the two truths
    // catches both kinds of mismatch: Greater on a Bool gives true against false, If on a Float
    // gives false against true.
    const bool numeric = cond.mode == AnimatorConditionMode::Greater || cond.mode == AnimatorConditionMode::Less;
    if (numeric != (p->type == AnimatorParameterType::Float))
      out.push_back(place + ".mode: " + std::string(EnumNames<AnimatorConditionMode>::names[int(cond.mode)]) +
                    " does not suit the " + EnumNames<AnimatorParameterType>::names[int(p->type)] + " parameter \"" +
                    p->name + "\"");
  }
}

void CheckFloatParameter(const AnimatorStateMachine& sm, const std::string& name, const std::string& at,
                         std::vector<std::string>& out) {
  // An empty name means the state does not use such a parameter, which is no problem.
  if (name.empty()) return;
  const AnimatorParameterDef* p = sm.FindParameter(name);
  if (!p) out.push_back(at + ": unknown parameter \"" + name + "\"");
  else if (p->type != AnimatorParameterType::Float)
    out.push_back(at + ": expected a Float parameter, \"" + name + "\" is not one");
}
}  // namespace

std::vector<std::string> AnimatorStateMachine::Validate(bool checkOperations) const {
  std::vector<std::string> out;
  if (states.empty()) out.push_back("states: expected at least one state");
  if (!defaultState.empty() && FindState(defaultState) < 0)
    out.push_back("defaultState: unknown state \"" + defaultState + "\"");
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name.empty()) out.push_back("parameters[" + std::to_string(i) + "].name: expected a name");
    // Comparing with earlier entries only puts the message on the later duplicate and reports each
    // pair once. A name declared three times gives three messages: one for the second entry, two
    // for the third.
    for (size_t j = 0; j < i; ++j)
      if (parameters[j].name == parameters[i].name)
        out.push_back("parameters[" + std::to_string(i) + "].name: \"" + parameters[i].name + "\" is declared twice");
  }
  for (size_t s = 0; s < states.size(); ++s) {
    const AnimatorStateDef& st = states[s];
    const std::string at = "states[" + std::to_string(s) + "]";
    if (st.name.empty()) out.push_back(at + ".name: expected a name");
    for (size_t j = 0; j < s; ++j)
      if (states[j].name == st.name) out.push_back(at + ".name: \"" + st.name + "\" is used twice");
    // The clip may be null from here on. The marker and time checks below test it first, so an
    // unknown clip is reported once here and not again for each event.
    const AnimationClip* clip = AnimationClips::Find(st.clip);
    if (!clip) out.push_back(at + ".clip: unknown clip \"" + st.clip + "\"");
    CheckFloatParameter(*this, st.speedParameter, at + ".speedParameter", out);
    CheckFloatParameter(*this, st.offsetParameter, at + ".offsetParameter", out);
    for (size_t t = 0; t < st.transitions.size(); ++t)
      CheckTransition(*this, st.transitions[t], at + ".transitions[" + std::to_string(t) + "]", out);
    for (size_t b = 0; b < st.behaviours.size(); ++b) {
      const StateBehaviourDef& bd = st.behaviours[b];
      const std::string place = at + ".behaviours[" + std::to_string(b) + "]";
      // A throwaway instance on which the settings are tried: applying them for real finds unknown
      // fields and unreadable values by the same parsing, and the instance is gone at the end of
      // the loop turn.
      auto probe = StateBehaviours::Create(bd.type);
      if (!probe) {
        out.push_back(place + ".type: unknown state behaviour \"" + bd.type + "\"");
        continue;
      }
      for (size_t k = 0; k < bd.settings.size(); ++k) {
        std::string err = StateBehaviours::SetField(*probe, bd.settings[k].field, bd.settings[k].value);
        if (!err.empty()) out.push_back(place + ".settings[" + std::to_string(k) + "]: " + err);
      }
    }
    for (size_t e = 0; e < st.events.size(); ++e) {
      const AnimationEventDef& ev = st.events[e];
      const std::string place = at + ".events[" + std::to_string(e) + "]";
      // A negative marker time is taken to mean that the clip lacks the marker.
      if (!ev.marker.empty() && clip && clip->MarkerTime(ev.marker) < 0.f)
        out.push_back(place + ".marker: clip \"" + st.clip + "\" has no marker \"" + ev.marker + "\"");
      // `time` counts only when no marker is named, so it is left unchecked otherwise. Both ends
      // are allowed: in a clip of 2 s, 0 and 2 pass and 2.5 is reported.
      if (ev.marker.empty() && clip && (ev.time < 0.f || ev.time > clip->length))
        out.push_back(place + ".time: expected a time within the clip's " + std::to_string(clip->length) + " s");
      if (ev.operation.empty()) out.push_back(place + ".operation: expected an operation name");
      else if (checkOperations && !AnyComponentTypeHas(ev.operation))
        out.push_back(place + ".operation: no component type has an operation \"" + ev.operation + "\"");
      // `argument` is a plain string, not an enum, so the allowed words are listed here. Case
      // matters: "Int" is reported.
      if (ev.argument != "none" && ev.argument != "bool" && ev.argument != "int" && ev.argument != "float" &&
          ev.argument != "string")
        out.push_back(place + ".argument: expected none, bool, int, float or string, got \"" + ev.argument + "\"");
    }
  }
  for (size_t t = 0; t < anyStateTransitions.size(); ++t)
    CheckTransition(*this, anyStateTransitions[t], "anyStateTransitions[" + std::to_string(t) + "]", out);
  return out;
}

// Adds to whatever `out` already holds. The strings can be moved because the list Validate()
// returns is a temporary that lives until the loop ends.
void AnimatorStateMachine::CollectProblems(std::vector<std::string>& out) const {
  for (std::string& p : Validate(false)) out.push_back(std::move(p));
}
