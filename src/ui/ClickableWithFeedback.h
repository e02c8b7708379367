// A 3D interface button with a look per state that acts on release: the press shows
// the pressed look, the release (wherever the pointer is then) shows the idle look
// and runs OnClick. While CanBeClicked is off, presses and releases do nothing.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Operations.h"

enum class ClickableButtonState { IDLE = 0, MOUSE_DOWN = 1, UNAVAILABLE = 2, CLICKED = 3 };
template <>
struct EnumNames<ClickableButtonState> {
  static constexpr const char* names[] = {"IDLE", "MOUSE_DOWN", "UNAVAILABLE", "CLICKED"};
};

class ClickableWithFeedback : public Behaviour {
  CS_OBJECT(ClickableWithFeedback)

 public:
  // The looks, each optional: shown exactly while the button is in its state.
  Ref<GameObject> _idle;
  Ref<GameObject> _mouseDown;
  Ref<GameObject> _unavailable;
  Ref<GameObject> _clicked;
  ClickableButtonState _currentState = ClickableButtonState::IDLE;
  EventResponse OnClick;
  bool _canBeClicked = true;

  void Fields(FieldVisitor& v) override;
  void Start() override { Refresh(); }
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;

  ClickableButtonState CurrentState() const { return _currentState; }
  void SetCurrentState(ClickableButtonState state);
  bool CanBeClicked() const { return _canBeClicked; }
  // Does not change the state: a caller that wants the unavailable look sets that too.
  void SetCanBeClicked(bool on);

 private:
  void Refresh();
  // A press was accepted on this button. Left set after the click: a release only
  // ever comes after a press that this button took.
  bool _isMouseDown = false;
};
