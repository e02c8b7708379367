/*
 * Runs a button as a small state machine: the press and release handlers and the setters change
 * the state, then call Refresh to bring the looks in line with it. A press only sets a flag and
 * the pressed look; OnClick waits for the release that finds the flag set.
 */
#include "ui/ClickableWithFeedback.h"

#include "platform/input/Input.h"

void ClickableWithFeedback::Fields(FieldVisitor& v) {
  Visit(v, "_idle", _idle);
  Visit(v, "_mouseDown", _mouseDown);
  Visit(v, "_unavailable", _unavailable);
  Visit(v, "_clicked", _clicked);
  Visit(v, "_currentState", _currentState);
  Visit(v, "OnClick", OnClick);
  Visit(v, "_canBeClicked", _canBeClicked);
}

void ClickableWithFeedback::Refresh() {
  // An empty look is skipped; in MOUSE_DOWN, for example, _mouseDown is switched on and the other
  // three off.
  auto show = [this](Ref<GameObject>& look, ClickableButtonState state) {
    if (GameObject* g = look.get()) g->SetActive(_currentState == state);
  };
  show(_idle, ClickableButtonState::IDLE);
  show(_mouseDown, ClickableButtonState::MOUSE_DOWN);
  show(_unavailable, ClickableButtonState::UNAVAILABLE);
  show(_clicked, ClickableButtonState::CLICKED);
}

void ClickableWithFeedback::SetCurrentState(ClickableButtonState state) {
  _currentState = state;
  Refresh();
}

void ClickableWithFeedback::SetCanBeClicked(bool on) {
  _canBeClicked = on;
  Refresh();
}

void ClickableWithFeedback::OnPointerDown(const PointerEventData&) {
  if (!_canBeClicked) return;
  _currentState = ClickableButtonState::MOUSE_DOWN;
  _isMouseDown = true;
  Refresh();
}

void ClickableWithFeedback::OnPointerUp(const PointerEventData& e) {
  if (!_isMouseDown || !_canBeClicked) return;
  if (e.canceled) {
    // The press was taken away (a screen came up over the button): no click.
    _isMouseDown = false;
    _currentState = ClickableButtonState::IDLE;
    Refresh();
    return;
  }
  // The idle state is set before the list runs, so a state that OnClick sets is not overwritten
  // here.
  _currentState = ClickableButtonState::IDLE;
  Refresh();
  OnClick.Invoke();
}
