/*
 * Plays a state machine on a hierarchy of bones. Parameters are set by name or id at any time;
 * each Step then starts the machine if needed, advances the clip times, fires the events that were
 * passed, tries one transition and writes the blended pose. Parameters and per-state runtime are
 * built lazily and are tied to the machine they were built for, so a different machine causes a
 * rebuild. States are addressed by index into the machine's list, and -1 in _previous means that
 * no blend is running.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Operations.h"

void Animator::Fields(FieldVisitor& v) {
  Visit(v, "controller", controller);
  Visit(v, "speed", speed);
  Visit(v, "positionScale", positionScale);
  Visit(v, "unscaledTime", unscaledTime);
}

void Animator::OnEnable() {
  // Without an AnimationSystem the animator is simply not stepped.
  if (auto* sys = Engine::Current().GetSystem<AnimationSystem>()) sys->Add(this);
}

void Animator::OnDisable() {
  if (auto* sys = Engine::Current().GetSystem<AnimationSystem>()) sys->Remove(this);
}

// The id depends on the name alone, so callers can compute it once and use it with any machine
// that has a parameter of that name.
int Animator::StringToHash(const std::string& name) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return int(h);
}

// ---- parameters ------------------------------------------------------------------

bool Animator::EnsureParameters() const {
  // Runs from the setters as well as from EnsureStarted, so values set before the first Step
  // survive and already count when the default state is entered. A different machine discards them
  // all and starts from its defaults, with triggers unset.
  const AnimatorStateMachine* sm = Machine();
  if (!sm) return false;
  if (_paramsFor == sm) return true;
  _params.clear();
  for (const AnimatorParameterDef& d : sm->parameters)
    _params.push_back({d.name, StringToHash(d.name), d.type, d.defaultFloat,
                       d.type == AnimatorParameterType::Trigger ? false : d.defaultBool});
  _paramsFor = sm;
  return true;
}

void Animator::WarnOnce(const std::string& key, const std::string& message) const {
  // The key, not the text, decides what counts as a repeat, so a problem met every frame is logged
  // once per animator.
  if (std::find(_warned.begin(), _warned.end(), key) != _warned.end()) return;
  _warned.push_back(key);
  const GameObject* go = gameObject();
  Log::Warning("Animator on '" + (go ? go->name : std::string("?")) + "': " + message);
}

namespace {
// Bools and triggers share the field b and accept each other's calls. A bool set through
// SetTrigger stays set, because ConsumeTriggers clears real triggers only.
bool Suits(AnimatorParameterType have, AnimatorParameterType want) {
  if (want == AnimatorParameterType::Float) return have == AnimatorParameterType::Float;
  return have != AnimatorParameterType::Float;  // bools and triggers answer bool calls
}
}  // namespace

// The result points into _params and is meant for immediate use, since a rebuild for another
// machine replaces the entries.
Animator::Param* Animator::FindParam(const std::string& name, AnimatorParameterType type, const char* op) const {
  if (!EnsureParameters()) {
    WarnOnce("nocontroller", "no state machine, so " + std::string(op) + "(\"" + name + "\") does nothing");
    return nullptr;
  }
  for (Param& p : _params)
    if (p.name == name) {
      if (Suits(p.type, type)) return &p;
      WarnOnce(name + "#type", std::string(op) + ": parameter \"" + name + "\" is a " +
                                   EnumNames<AnimatorParameterType>::names[int(p.type)]);
      return nullptr;
    }
  WarnOnce(name, std::string(op) + ": the state machine has no parameter \"" + name + "\"");
  return nullptr;
}

Animator::Param* Animator::FindParam(int id, AnimatorParameterType type, const char* op) const {
  if (!EnsureParameters()) return nullptr;
  // Hands over to the lookup by name, so both ways share the type check and its warning.
  for (Param& p : _params)
    if (p.hash == id) return FindParam(p.name, type, op);
  WarnOnce(std::string("#").append(std::to_string(id)), std::string(op) + ": the state machine has no parameter with id " +
                                         std::to_string(id));
  return nullptr;
}

void Animator::SetFloat(const std::string& n, float v) {
  if (Param* p = FindParam(n, AnimatorParameterType::Float, "SetFloat")) p->f = v;
}
void Animator::SetFloat(int id, float v) {
  if (Param* p = FindParam(id, AnimatorParameterType::Float, "SetFloat")) p->f = v;
}
float Animator::GetFloat(const std::string& n) const {
  Param* p = FindParam(n, AnimatorParameterType::Float, "GetFloat");
  return p ? p->f : 0.f;
}
float Animator::GetFloat(int id) const {
  Param* p = FindParam(id, AnimatorParameterType::Float, "GetFloat");
  return p ? p->f : 0.f;
}
void Animator::SetBool(const std::string& n, bool v) {
  if (Param* p = FindParam(n, AnimatorParameterType::Bool, "SetBool")) p->b = v;
}
void Animator::SetBool(int id, bool v) {
  if (Param* p = FindParam(id, AnimatorParameterType::Bool, "SetBool")) p->b = v;
}
bool Animator::GetBool(const std::string& n) const {
  Param* p = FindParam(n, AnimatorParameterType::Bool, "GetBool");
  return p && p->b;
}
bool Animator::GetBool(int id) const {
  Param* p = FindParam(id, AnimatorParameterType::Bool, "GetBool");
  return p && p->b;
}
void Animator::SetTrigger(const std::string& n) {
  if (Param* p = FindParam(n, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::SetTrigger(int id) {
  if (Param* p = FindParam(id, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(const std::string& n) {
  if (Param* p = FindParam(n, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}
void Animator::ResetTrigger(int id) {
  if (Param* p = FindParam(id, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}
bool Animator::HasParameter(const std::string& n) const {
  if (!EnsureParameters()) return false;
  for (const Param& p : _params)
    if (p.name == n) return true;
  return false;
}

// ---- states ------------------------------------------------------------------------

std::string Animator::currentStateName() const {
  const AnimatorStateMachine* sm = Machine();
  // A machine that was just assigned has no current state until its runtime is built, and _current
  // would still index the old list.
  if (!sm || _runtimeFor != sm || _current < 0) return {};
  return sm->states[size_t(_current)].name;
}

// Falls back to one second for a missing clip or a length of zero, so callers can divide by the
// result and exit times still pass.
float Animator::ClipLength(int state) const {
  const AnimationClip* c = _states[size_t(state)].clip;
  return c && c->length > 0.f ? c->length : 1.f;
}

// Counts loops since entry and does not wrap: 5 s played of a 2 s clip gives 2.5. A start offset
// is not included, because _currentPlayed begins at 0.
float Animator::normalizedTime() const {
  if (_current < 0 || _runtimeFor != Machine()) return 0.f;
  return _currentPlayed / ClipLength(_current);
}

float Animator::StateSpeed(int state) const {
  const AnimatorStateDef& d = Machine()->states[size_t(state)];
  float s = d.speed;
  if (!d.speedParameter.empty()) {
    // A named parameter that is missing or not a float leaves v at 0, so the state stands still.
    // With speed 1, a parameter value of 3 and a scale of 0.5, the result is 1.5.
    float v = 0.f;
    for (const Param& p : _params)
      if (p.name == d.speedParameter && p.type == AnimatorParameterType::Float) v = p.f;
    s *= v * d.speedParameterScale;
  }
  return s;
}

bool Animator::EnsureStarted() {
  const AnimatorStateMachine* sm = Machine();
  if (!sm || sm->states.empty() || !EnsureParameters()) return false;
  // The cheap path of each later Step; what follows runs once per machine.
  if (_runtimeFor == sm && _current >= 0) return true;
  // (Re)build the per-state runtime for this machine.
  _runtimeFor = sm;
  _states.clear();
  _states.resize(sm->states.size());
  for (size_t s = 0; s < sm->states.size(); ++s) {
    const AnimatorStateDef& d = sm->states[s];
    StateRuntime& rt = _states[s];
    rt.clip = AnimationClips::Find(d.clip);
    if (!rt.clip) WarnOnce("clip:" + d.clip, "state \"" + d.name + "\" plays the unknown clip \"" + d.clip + "\"");
    for (const StateBehaviourDef& bd : d.behaviours) {
      auto b = StateBehaviours::Create(bd.type);
      if (!b) {
        WarnOnce("sb:" + bd.type, "state \"" + d.name + "\" names the unknown behaviour \"" + bd.type + "\"");
        // An unknown behaviour is left out and the state plays on without it.
        continue;
      }
      for (const StateBehaviourSetting& set : bd.settings) {
        std::string err = StateBehaviours::SetField(*b, set.field, set.value);
        if (!err.empty()) WarnOnce("sbf:" + bd.type + set.field, "state \"" + d.name + "\": " + err);
      }
      rt.behaviours.push_back(std::move(b));
    }
    for (const AnimationEventDef& e : d.events) {
      // A marker takes precedence over the authored time. One that cannot be found gives -1, which
      // FireEvents skips; the entry is still stored, because eventTimes is read with the same
      // index as the state's events.
      float t = e.marker.empty() ? e.time : (rt.clip ? rt.clip->MarkerTime(e.marker) : -1.f);
      if (t < 0.f) WarnOnce("ev:" + d.name + e.marker, "state \"" + d.name + "\": no marker \"" + e.marker + "\"");
      rt.eventTimes.push_back(t);
    }
  }
  // The new clips may move other bones, so the next Step binds again. The blend is dropped as
  // well, since _previous would index the old machine's states.
  _bound = false;
  _previous = -1;
  int first = sm->defaultState.empty() ? 0 : sm->FindState(sm->defaultState);
  // An unknown default state falls back to the first one; the list is known not to be empty here.
  if (first < 0) first = 0;
  Enter(first, 0.f, true);
  return true;
}

// Collects each bone that any state's clip moves, once, and records its current local pose as the
// rest pose. This has to come before the first ApplyPose, which overwrites those transforms with
// rest pose plus animation.
void Animator::BindBones() {
  _bones.clear();
  Transform* root = transform();
  std::vector<std::string> missing;
  for (StateRuntime& rt : _states) {
    if (!rt.clip) continue;
    for (const BoneTrack& t : rt.clip->tracks) {
      // Names that were not found are remembered too, so each is searched for and reported only
      // once.
      bool known = std::find(missing.begin(), missing.end(), t.bone) != missing.end();
      for (const Bone& b : _bones) known = known || b.name == t.bone;
      if (known) continue;
      Transform* bt = root ? root->FindDeep(t.bone) : nullptr;
      if (!bt) {
        missing.push_back(t.bone);
        continue;
      }
      _bones.push_back({t.bone, bt, bt->localPosition(), bt->localRotation()});
    }
  }
  if (!missing.empty()) {
    std::string list;
    for (const std::string& m : missing) list += (list.empty() ? "\"" : ", \"") + m + "\"";
    WarnOnce("bones", "the clips move bones it does not have, which stay put: " + list);
  }
  for (StateRuntime& rt : _states) {
    // Maps each bone to its track in this state's clip, with -1 for none. It is a second pass
    // because the bone list must be complete first, and it spares ApplyPose the name comparisons.
    rt.trackOfBone.assign(_bones.size(), -1);
    if (!rt.clip) continue;
    for (size_t b = 0; b < _bones.size(); ++b)
      for (size_t k = 0; k < rt.clip->tracks.size(); ++k)
        if (rt.clip->tracks[k].bone == _bones[b].name) rt.trackOfBone[b] = int(k);
  }
  _bound = true;
}

void Animator::Enter(int state, float normalizedStart, bool useOffset) {
  const AnimatorStateDef& d = Machine()->states[size_t(state)];
  float start = normalizedStart;
  // Only looping states take an offset, and only when entered by a transition or as the default
  // state; Play passes its own start instead. A missing parameter keeps normalizedStart.
  if (useOffset && d.loop && !d.offsetParameter.empty()) {
    for (const Param& p : _params)
      if (p.name == d.offsetParameter && p.type == AnimatorParameterType::Float) start = p.f;
    // For example 2.25 becomes 0.25, and -0.25 becomes 0.75.
    start -= std::floor(start);  // a fraction of the clip, whatever was written
  }
  _current = state;
  _currentClipTime = start * ClipLength(state);
  // Zero even with an offset, so exit times count from entry and not from the clip's beginning.
  _currentPlayed = 0.f;
  _playedBefore = 0.f;
  for (auto& b : _states[size_t(state)].behaviours) {
    b->OnStateEnter(*this);
    if (_current != state) return;  // a behaviour switched state
  }
}

// Cuts to the state without a blend or any check of conditions. Naming the current state restarts
// it, with its exit and enter behaviours called. An unknown name leaves everything as it was.
void Animator::Play(const std::string& stateName, float normalizedStart) {
  if (!EnsureStarted()) return;
  int s = Machine()->FindState(stateName);
  if (s < 0) {
    WarnOnce("play:" + stateName, "Play: no state \"" + stateName + "\"");
    return;
  }
  // EnsureStarted guarantees a valid current state here. On a first call that is the default
  // state, which is entered and then left again at once.
  const int old = _current;
  _previous = -1;
  for (auto& b : _states[size_t(old)].behaviours) b->OnStateExit(*this);
  Enter(s, normalizedStart, false);
}

void Animator::StartTransition(int to, const AnimatorTransition& t) {
  const int from = _current;
  for (auto& b : _states[size_t(from)].behaviours) b->OnStateExit(*this);
  // A duration of zero cuts straight to the new state. Otherwise the old state keeps its clip time
  // and plays on beneath the blend. All of this is stored before Enter, which overwrites
  // _currentClipTime.
  _previous = t.duration > 0.f ? from : -1;
  _previousClipTime = _currentClipTime;
  _blendElapsed = 0.f;
  _blendDuration = t.duration;
  Enter(to, 0.f, true);
}

// All conditions must hold, so an empty list holds at once and leaves the decision to the exit
// time.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const Param* p = nullptr;
    for (const Param& q : _params)
      if (q.name == c.parameter) p = &q;
    // A condition on an unknown parameter fails, even in IfNot mode.
    if (!p) return false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        if (!p->b) return false;
        break;
      case AnimatorConditionMode::IfNot:
        if (p->b) return false;
        break;
      case AnimatorConditionMode::Greater:
        if (!(p->f > c.threshold)) return false;
        break;
      case AnimatorConditionMode::Less:
        if (!(p->f < c.threshold)) return false;
        break;
    }
  }
  return true;
}

// Decides from the time played before and after this step, in clip lengths.
bool Animator::ExitTimeReached(const AnimatorTransition& t, int state) const {
  if (!t.hasExitTime) return true;
  const float len = ClipLength(state);
  const float n0 = _playedBefore / len, n1 = _currentPlayed / len;
  // Here the exit time stays reached, so conditions may come true later. In the looping case below
  // it counts only in the step that crosses it: with exitTime 0.75, going from 1.7 to 1.8 raises
  // the floor from 0 to 1 and passes, while 1.8 to 1.9 does not.
  if (!Machine()->states[size_t(state)].loop || t.exitTime >= 1.f) return n1 >= t.exitTime;
  // A looping state passes its exit time once per loop, at exitTime, 1 + exitTime ...
  return std::floor(n1 - t.exitTime) > std::floor(n0 - t.exitTime) && n1 >= t.exitTime;
}

void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  // Clears only the triggers this transition tested; others stay set until a transition uses them
  // or they are reset.
  for (const AnimatorCondition& c : t.conditions)
    for (Param& p : _params)
      if (p.name == c.parameter && p.type == AnimatorParameterType::Trigger) p.b = false;
}

bool Animator::TryTransitions() {
  const AnimatorStateMachine* sm = Machine();
  // Any-state transitions come before the state's own, each list in authored order, and the first
  // match wins, so at most one is taken per call.
  for (const AnimatorTransition& t : sm->anyStateTransitions) {
    const int to = sm->FindState(t.to);
    if (to < 0 || (to == _current && !t.canTransitionToSelf)) continue;
    if (ConditionsHold(t) && ExitTimeReached(t, _current)) {
      // Triggers are cleared before the state changes, so one that an exit or enter behaviour sets
      // again is kept for a later transition.
      ConsumeTriggers(t);
      StartTransition(to, t);
      return true;
    }
  }
  for (const AnimatorTransition& t : sm->states[size_t(_current)].transitions) {
    const int to = sm->FindState(t.to);
    if (to < 0) continue;
    if (ConditionsHold(t) && ExitTimeReached(t, _current)) {
      ConsumeTriggers(t);
      StartTransition(to, t);
      return true;
    }
  }
  return false;
}

void Animator::FireEvents(int state, float from, float to) {
  // A step without progress fires nothing, so a paused animator does not repeat an event at its
  // current time.
  if (to <= from || !_callEvents) return;
  const AnimatorStateDef& d = Machine()->states[size_t(state)];
  const StateRuntime& rt = _states[size_t(state)];
  const float len = ClipLength(state);
  GameObject* go = gameObject();
  for (size_t i = 0; i < d.events.size(); ++i) {
    const float e = rt.eventTimes[i];
    if (e < 0.f) continue;
    const AnimationEventDef& ev = d.events[i];
    // Every occurrence of the event time within [from, to): once per loop.
    float k = d.loop ? std::ceil((from - e) / len) : 0.f;
    // The clip time is not wrapped while looping, so k picks the first loop that matters. With
    // length 2, an event at 0.5 and a step from 1.9 to 2.6, k = ceil(0.7) = 1 and the event fires
    // at 2.5. A long step fires it once for each loop covered.
    for (float at = e + k * len; at < to; at += len) {
      // For a state that does not loop, k is 0, so this check keeps an event that already passed
      // from firing again.
      if (at >= from) {
        OpArg arg;
        if (ev.argument == "bool") arg = ev.boolValue;
        else if (ev.argument == "int") arg = ev.intValue;
        else if (ev.argument == "float") arg = ev.floatValue;
        else if (ev.argument == "string") arg = ev.stringValue;
        if (!Operations::Invoke(go, ev.operation, arg))
          WarnOnce("op:" + ev.operation, "state \"" + d.name + "\": no component has the operation \"" +
                                             ev.operation + "\"");
        // The remaining events belong to the state that was left, and its data may have been
        // rebuilt.
        if (_current != state || _runtimeFor != Machine()) return;  // the event switched state
      }
      if (!d.loop) break;
    }
  }
}

void Animator::Step(float dt) {
  if (!EnsureStarted()) return;
  if (!_bound) BindBones();
  dt *= speed;
  // A negative speed freezes playback instead of running it backwards.
  if (dt < 0.f) dt = 0.f;

  const int state = _current;
  const float adv = dt * StateSpeed(state);
  const float from = _currentClipTime;
  // Kept from before the advance, because ExitTimeReached needs both ends of the step.
  _playedBefore = _currentPlayed;
  _currentClipTime += adv;
  _currentPlayed += adv;
  if (_previous >= 0) {
    // The outgoing state moves at its own speed, while the blend itself runs on dt without any
    // state speed.
    _previousClipTime += dt * StateSpeed(_previous);
    _blendElapsed += dt;
    if (_blendElapsed >= _blendDuration) _previous = -1;
  }
  // Events go before transitions, so one that falls in the last step of a state still fires before
  // the state is left.
  FireEvents(state, from, _currentClipTime);
  // Transitions wait for a running blend to finish.
  if (_previous < 0 && _current == state && _runtimeFor == Machine()) TryTransitions();
  // Runs after transitions, so a state entered in this step already shapes the pose of this frame.
  ApplyPose();
}

void Animator::ApplyPose() {
  if (_current < 0) return;
  const AnimatorStateMachine* sm = Machine();
  const StateRuntime& cur = _states[size_t(_current)];
  const AnimatorStateDef& curDef = sm->states[size_t(_current)];
  const bool blending = _previous >= 0 && _blendDuration > 0.f;
  // The weight of the current state: 0.1 s into a blend of 0.4 s gives 0.25, so three quarters
  // still come from the previous state.
  const float w = blending ? Mathf::Clamp01(_blendElapsed / _blendDuration) : 1.f;
  auto sample = [&](const StateRuntime& rt, const AnimatorStateDef& d, float t, size_t bone, Vec3& pos, Quat& rot) {
    // A bone without a track in this clip keeps these neutral values, so it returns to its rest
    // pose, or blends towards it, when the other state did move it.
    pos = Vec3(0.f);
    rot = kIdentityQuat;
    if (!rt.clip || bone >= rt.trackOfBone.size() || rt.trackOfBone[bone] < 0) return;
    const BoneTrack& tr = rt.clip->tracks[size_t(rt.trackOfBone[bone])];
    pos = tr.SamplePosition(t, rt.clip->interpolation, d.loop, rt.clip->length);
    rot = tr.SampleRotation(t, rt.clip->interpolation, d.loop, rt.clip->length);
  };
  for (size_t b = 0; b < _bones.size(); ++b) {
    Transform* t = _bones[b].transform.get();
    // A bone destroyed after binding is skipped, and its slot stays so that the track indices
    // still match.
    if (!t) continue;
    Vec3 pos;
    Quat rot;
    sample(cur, curDef, _currentClipTime, b, pos, rot);
    if (blending) {
      Vec3 p0;
      Quat r0;
      sample(_states[size_t(_previous)], sm->states[size_t(_previous)], _previousClipTime, b, p0, r0);
      pos = p0 + (pos - p0) * w;
      rot = QuatSlerp(r0, rot, w);
    }
    // Computed from the stored rest pose and not from the current transform, so the animation does
    // not build up from frame to frame. The scale applies to the offset alone.
    t->SetLocalPosition(_bones[b].restPosition + pos * positionScale);
    t->SetLocalRotation(_bones[b].restRotation * rot);
  }
}

// Needs no running animator, only a machine and an object, and appends one message per event whose
// operation no component offers. A null object makes it report every event.
void Animator::CheckEventBindings(const AnimatorStateMachine& sm, GameObject* go, const std::string& place,
                                  std::vector<std::string>& out) {
  const std::string machine = sm.assetPath.empty() ? std::string("the state machine") : sm.assetPath;
  for (size_t s = 0; s < sm.states.size(); ++s)
    for (size_t e = 0; e < sm.states[s].events.size(); ++e) {
      const std::string& op = sm.states[s].events[e].operation;
      if (go && Operations::Exists(go, op)) continue;
      out.push_back((place.empty() ? std::string() : place + ": ") + machine + " states[" + std::to_string(s) +
                    "].events[" + std::to_string(e) + "] (state \"" + sm.states[s].name + "\") calls the operation \"" +
                    op + "\", which no component of '" + (go ? go->name : std::string("?")) + "' has");
    }
}

void Animator::CollectProblems(std::vector<std::string>& out) const {
  // An animator that does not call events has nothing to bind, so its machine is not checked.
  if (const AnimatorStateMachine* sm = Machine(); sm && _callEvents) CheckEventBindings(*sm, gameObject(), "controller", out);
}

// Makes the same check for this animator's own object but returns the messages, and does so
// whether or not events are called. Without a machine the list is empty.
std::vector<std::string> Animator::ValidateBindings() const {
  std::vector<std::string> out;
  const AnimatorStateMachine* sm = Machine();
  if (!sm) return out;
  GameObject* go = gameObject();
  for (size_t s = 0; s < sm->states.size(); ++s)
    for (size_t e = 0; e < sm->states[s].events.size(); ++e) {
      const std::string& op = sm->states[s].events[e].operation;
      if (!go || !Operations::Exists(go, op))
        out.push_back((sm->assetPath.empty() ? std::string("state machine") : sm->assetPath) + ": states[" +
                      std::to_string(s) + "].events[" + std::to_string(e) + "]: no component of '" +
                      (go ? go->name : std::string("?")) + "' has the operation \"" + op + "\"");
    }
  return out;
}
