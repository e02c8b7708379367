/*
 * Turns queued input events into per-frame state that game code can query. BeginFrame drives it:
 * it polls the sources, clears the previous frame's edges, applies the queued events in order,
 * reports them to the observers and then works out the deltas. Mouse and touch share one primary
 * pointer, which drives button 0. The static Input functions read the current system and give
 * false, zero or an empty touch when there is none. Edges and deltas hold from one BeginFrame to
 * the next, so it has to run once per frame before game code reads input.
 */
#include <algorithm>

#include "platform/input/Input.h"

namespace {
InputSystem* g_current = nullptr;
}  // namespace

InputSystem::InputSystem()
    : _keysDown(size_t(Key::Count)), _keysHeld(size_t(Key::Count)), _keysUp(size_t(Key::Count)) {
  // The system built last becomes the one Input reads.
  g_current = this;
}

InputSystem::~InputSystem() {
  // An older system going away must not unhook a newer one that has replaced it.
  if (g_current == this) g_current = nullptr;
}

InputSystem* InputSystem::current() { return g_current; }

void InputSystem::Push(const InputEvent& e) { _queue.push_back(e); }

// Null and repeated sources are ignored, so a source is polled once a frame. The pointer is not
// owned: remove a source before destroying it.
void InputSystem::AddSource(InputSource* source) {
  if (source && std::find(_sources.begin(), _sources.end(), source) == _sources.end()) _sources.push_back(source);
}

void InputSystem::RemoveSource(InputSource* source) {
  _sources.erase(std::remove(_sources.begin(), _sources.end(), source), _sources.end());
}

// Ids count up and are not reused, so removing with an old id cannot hit a later observer.
int InputSystem::AddObserver(Observer observer) {
  _observers.emplace_back(_nextObserver, std::move(observer));
  return _nextObserver++;
}

void InputSystem::RemoveObserver(int id) {
  _observers.erase(std::remove_if(_observers.begin(), _observers.end(), [id](auto& o) { return o.first == id; }),
                   _observers.end());
}

void InputSystem::BeginFrame() {
  // Iterates over a copy so that Poll may add or remove sources. Events pushed here still count
  // this frame, because the queue is taken further down.
  for (InputSource* s : std::vector<InputSource*>(_sources)) s->Poll(*this);
  // A taken press is given back once the pointer that made it is up.
  if (_primaryTaken && !_held[0]) _primaryTaken = false;

  // What was this frame's edge becomes last frame's state.
  std::fill(std::begin(_down), std::end(_down), false);
  std::fill(std::begin(_up), std::end(_up), false);
  std::fill(_keysDown.begin(), _keysDown.end(), false);
  std::fill(_keysUp.begin(), _keysUp.end(), false);
  _focusLost = false;
  _prevMousePos = _mousePos;
  // _touches and _touchPrev run in parallel, so both erase the same index, and i stays put because
  // the next entry slides into it. Finished touches go only now, which gave game code a frame to
  // see Ended or Canceled.
  for (size_t i = 0; i < _touches.size();) {
    if (_touches[i].phase == TouchPhase::Ended || _touches[i].phase == TouchPhase::Canceled) {
      _touches.erase(_touches.begin() + long(i));
      _touchPrev.erase(_touchPrev.begin() + long(i));
      continue;
    }
    _touches[i].phase = TouchPhase::Stationary;
    _touchPrev[i] = _touches[i].position;
    ++i;
  }

  // Observers may push (a recorder never does, but a test might): take the queue first.
  std::vector<InputEvent> events;
  // Anything pushed from here on waits for the next BeginFrame.
  events.swap(_queue);
  const double now = Engine::HasCurrent() ? Engine::Current().unscaledTime() : 0.0;
  // Observers get every event, even one Apply ignored, and run after its state change. They must
  // not add or remove observers from the callback, since this loop walks the list itself.
  for (const InputEvent& e : events) {
    Apply(e);
    for (auto& [id, fn] : _observers) fn(e, now);
  }

  // Covers the whole frame: moves from x 10 to 14 to 20 give a delta of 10.
  _mouseDelta = _mousePos - _prevMousePos;
  for (size_t i = 0; i < _touches.size(); ++i)
    _touches[i].deltaPosition = _touches[i].phase == TouchPhase::Began ? Vec2(0.f) : _touches[i].position - _touchPrev[i];
}

Touch* InputSystem::FindTouch(int fingerId) {
  for (Touch& t : _touches)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

// The first mouse press or finger to go down owns button 0 until that same pointer is released;
// other pointers cannot press or release it meanwhile.
void InputSystem::Apply(const InputEvent& e) {
  using T = InputEvent::Type;
  switch (e.type) {
    case T::MouseMove:
      _mousePos = e.position;
      if (_primary != Primary::Touch) _pointerPos = e.position;
      break;
    case T::MouseDown: {
      if (e.button < 0 || e.button >= kButtons) break;
      _mousePos = e.position;
      if (e.button == 0) {
        // While a finger is the primary pointer the mouse does not take it over.
        if (_primary != Primary::None) break;
        _primary = Primary::Mouse;
        _pointerPos = e.position;
      } else if (_held[e.button]) {
        break;
      }
      // Down and up are separate flags, so a click that starts and ends within one frame reports
      // both, with held already false.
      _down[e.button] = true;
      _held[e.button] = true;
      break;
    }
    case T::MouseUp: {
      if (e.button < 0 || e.button >= kButtons) break;
      _mousePos = e.position;
      if (e.button == 0) {
        if (_primary != Primary::Mouse) break;
        _primary = Primary::None;
        _pointerPos = e.position;
      } else if (!_held[e.button]) {
        break;
      }
      _up[e.button] = true;
      _held[e.button] = false;
      break;
    }
    case T::TouchDown: {
      if (FindTouch(e.fingerId)) break;  // a finger cannot go down twice
      _touches.push_back({e.fingerId, e.position, Vec2(0.f), TouchPhase::Began});
      _touchPrev.push_back(e.position);
      // Later fingers are listed as touches only. When the primary finger lifts, none of them is
      // promoted; it takes a new press.
      if (_primary == Primary::None) {
        _primary = Primary::Touch;
        _primaryFinger = e.fingerId;
        _pointerPos = e.position;
        _down[0] = true;
        _held[0] = true;
      }
      break;
    }
    case T::TouchMove: {
      Touch* t = FindTouch(e.fingerId);
      if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) break;
      t->position = e.position;
      // Began outlasts moves in the same frame, so game code cannot miss the start of a touch.
      if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      if (_primary == Primary::Touch && _primaryFinger == e.fingerId) _pointerPos = e.position;
      break;
    }
    case T::TouchUp:
    case T::TouchCancel: {
      Touch* t = FindTouch(e.fingerId);
      if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) break;
      t->position = e.position;
      t->phase = e.type == T::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
      if (_primary == Primary::Touch && _primaryFinger == e.fingerId) {
        _primary = Primary::None;
        _primaryFinger = -1;
        _pointerPos = e.position;
        _up[0] = true;
        _held[0] = false;
      }
      break;
    }
    case T::KeyDown:
      if (e.key == Key::None || e.key >= Key::Count || _keysHeld[size_t(e.key)]) break;  // key repeat
      _keysDown[size_t(e.key)] = true;
      _keysHeld[size_t(e.key)] = true;
      break;
    case T::KeyUp:
      if (e.key == Key::None || e.key >= Key::Count || !_keysHeld[size_t(e.key)]) break;
      _keysUp[size_t(e.key)] = true;
      _keysHeld[size_t(e.key)] = false;
      break;
    case T::Quit: _quit = true; break;
    case T::FocusLost: _focusLost = true; break;
  }
}

bool InputSystem::GetMouseButtonDown(int b) const { return b >= 0 && b < kButtons && _down[b]; }
bool InputSystem::GetMouseButton(int b) const { return b >= 0 && b < kButtons && _held[b]; }
bool InputSystem::GetMouseButtonUp(int b) const { return b >= 0 && b < kButtons && _up[b]; }

// ---- Input:: -------------------------------------------------------------------

namespace {
// Callers check g_current first. BeginFrame drops the mark before applying events, so a taken
// press hides its release too: released in frame 8, it reads as not up there, and the mark clears
// in frame 9.
bool Taken(int b) { return b == 0 && g_current->primaryTaken(); }
}  // namespace

bool Input::GetMouseButtonDown(int b) { return g_current && !Taken(b) && g_current->GetMouseButtonDown(b); }
bool Input::GetMouseButton(int b) { return g_current && !Taken(b) && g_current->GetMouseButton(b); }
bool Input::GetMouseButtonUp(int b) { return g_current && !Taken(b) && g_current->GetMouseButtonUp(b); }

Vec3 Input::mousePosition() {
  if (!g_current) return Vec3(0.f);
  const Vec2 p = g_current->pointerPosition();
  return {p.x, p.y, 0.f};
}

int Input::touchCount() { return g_current ? int(g_current->touches().size()) : 0; }

Touch Input::GetTouch(int i) {
  if (!g_current || i < 0 || i >= int(g_current->touches().size())) return {};
  return g_current->touches()[size_t(i)];
}

// Reads the mouse's own movement, so a finger acting as primary pointer does not move these axes.
// Unknown names give 0.
float Input::GetAxisRaw(const std::string& name) {
  if (!g_current) return 0.f;
  if (name == "Mouse X") return g_current->mouseDelta().x * InputSystem::kMouseAxisScale;
  if (name == "Mouse Y") return g_current->mouseDelta().y * InputSystem::kMouseAxisScale;
  return 0.f;
}

// Mouse axes are never smoothed, so the raw and the filtered reading are the same.
float Input::GetAxis(const std::string& name) { return GetAxisRaw(name); }

bool Input::GetKeyDown(Key k) { return g_current && g_current->GetKeyDown(k); }
bool Input::FocusLost() { return g_current && g_current->focusLost(); }
bool Input::GetKey(Key k) { return g_current && g_current->GetKey(k); }
bool Input::GetKeyUp(Key k) { return g_current && g_current->GetKeyUp(k); }
