// The Animator runs an AnimatorStateMachine on the object it sits on: it keeps the
// parameters, plays the current state's clip on the bones found by name under its
// object, blends into the next state during a transition, tells the states'
// behaviours when they are entered and left, and calls animation events.
//
// The AnimationSystem steps every enabled animator in the Animate phase of the
// frame, on scaled time (or unscaled time when `unscaledTime` is set).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimatorStateMachine.h"
#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

class AnimationClip;

class Animator : public Behaviour {
  CS_OBJECT(Animator)

 public:
  AssetRef<AnimatorStateMachine> controller;
  float speed = 1.f;  // multiplies every state's playback speed
  // Multiplies the clips' position offsets; a figure sets it to its size relative to
  // the 1-unit-hips figure the clips were made for.
  float positionScale = 1.f;
  bool unscaledTime = false;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  // The system steps an animator only from its first frame on: an object made during
  // a frame's Update has its Start moments (where game code sets "Offset") before
  // the animator enters its first state.
  void Start() override { _readyToStep = true; }
  bool readyToStep() const { return _readyToStep; }

  // A stable number for a parameter name, for callers that cache it.
  static int StringToHash(const std::string& name);

  // Parameters. Reading or writing a name the state machine does not declare (or a
  // parameter of another kind) is reported once per name and otherwise ignored.
  void SetFloat(const std::string& name, float value);
  void SetFloat(int id, float value);
  float GetFloat(const std::string& name) const;
  float GetFloat(int id) const;
  void SetBool(const std::string& name, bool value);
  void SetBool(int id, bool value);
  // A trigger reads true while it is pending.
  bool GetBool(const std::string& name) const;
  bool GetBool(int id) const;
  // A trigger stays pending until a transition that tests it fires (which consumes
  // it) or until it is reset.
  void SetTrigger(const std::string& name);
  void SetTrigger(int id);
  void ResetTrigger(const std::string& name);
  void ResetTrigger(int id);
  bool HasParameter(const std::string& name) const;

  // The state now playing (the destination during a transition); "" before the
  // first step or without a state machine.
  std::string currentStateName() const;
  // How far the current state has played since it was entered, in clip lengths.
  float normalizedTime() const;
  bool IsInTransition() const { return _previous >= 0; }
  // Switches to a state at once (no blend); its start is a fraction of its clip.
  void Play(const std::string& state, float normalizedTime = 0.f);

  // Advances by dt seconds (already on the animator's clock) and poses the bones.
  void Step(float dt);
  // Forgets the bones found so far; the next step looks them up again.
  void Rebind() { _bound = false; }

  // Animation events call their operation on the first component of the animator's
  // own object that has it. A preview of a figure that has none of the game's
  // components (the figure viewer) switches the calls off.
  void SetCallEvents(bool on) { _callEvents = on; }
  bool callEvents() const { return _callEvents; }

  // Event operations that no component of this object has, one message each.
  std::vector<std::string> ValidateBindings() const;
  // The same check for data: every event of `machine` against the components of
  // `object`, where an animator running it would call them. Each line starts with
  // `place` (a field path such as "controller", or empty).
  static void CheckEventBindings(const AnimatorStateMachine& machine, GameObject* object, const std::string& place,
                                 std::vector<std::string>& out);
  // The asset database's check of a template or scene: CheckEventBindings() of the
  // controller on this object. Switched off when events are (SetCallEvents(false)).
  void CollectProblems(std::vector<std::string>& out) const override;

 private:
  struct Param {
    std::string name;
    int hash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float f = 0.f;
    bool b = false;
  };
  struct Bone {
    std::string name;
    Ref<Transform> transform;
    Vec3 restPosition{0.f};
    Quat restRotation = kIdentityQuat;
  };
  struct StateRuntime {
    const AnimationClip* clip = nullptr;
    std::vector<int> trackOfBone;  // per bone: index in clip->tracks, -1 if none
    std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours;
    std::vector<float> eventTimes;  // per event: seconds into the clip, -1 if unresolved
  };

  const AnimatorStateMachine* Machine() const { return controller.get(); }
  bool EnsureParameters() const;
  bool EnsureStarted();
  void BindBones();
  Param* FindParam(const std::string& name, AnimatorParameterType type, const char* op) const;
  Param* FindParam(int id, AnimatorParameterType type, const char* op) const;
  void WarnOnce(const std::string& key, const std::string& message) const;
  float StateSpeed(int state) const;
  float ClipLength(int state) const;
  void Enter(int state, float normalizedStart, bool useOffset);
  void StartTransition(int to, const AnimatorTransition& t);
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimeReached(const AnimatorTransition& t, int state) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  bool TryTransitions();
  void FireEvents(int state, float from, float to);
  void ApplyPose();

  mutable std::vector<Param> _params;
  mutable const AnimatorStateMachine* _paramsFor = nullptr;  // the machine _params was made for
  mutable std::vector<std::string> _warned;
  const AnimatorStateMachine* _runtimeFor = nullptr;  // the machine _states was made for
  std::vector<StateRuntime> _states;
  std::vector<Bone> _bones;
  bool _bound = false;
  bool _readyToStep = false;
  bool _callEvents = true;

  int _current = -1;
  float _currentClipTime = 0.f;  // seconds, unwrapped (loops keep counting)
  float _currentPlayed = 0.f;    // clip seconds since the state was entered
  float _playedBefore = 0.f;     // _currentPlayed at the start of this step
  int _previous = -1;            // source state while blending
  float _previousClipTime = 0.f;
  float _blendElapsed = 0.f, _blendDuration = 0.f;
};
