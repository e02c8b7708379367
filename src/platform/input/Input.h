// Pointer-first input. One primary pointer — the left mouse button, or the first
// finger on a touch screen — pressed, held and released, with its position in pixels
// from the bottom-left corner of the view; touches with their movement; the axes
// "Mouse X" and "Mouse Y"; a few keys.
//
// Every source of input (the window's event pump, a script of timed pointer events,
// tests) pushes InputEvents into the one InputSystem queue. The queue is consumed at
// the start of each frame (BeginFrame), so a frame sees the same state from its first
// to its last call, and scripted input takes exactly the path real input takes.
//
// Axes: "Mouse X"/"Mouse Y" are the mouse's movement since the last frame in pixels
// times kMouseAxisScale (0.015). The aim applies the same factor to a touch's
// movement, so a drag of N pixels turns the view the same with a mouse or a finger.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

enum class Key : uint8_t {
  None,
  Escape, Space, Return, Tab, Backspace, Up, Down, Left, Right,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.f};       // pixels from the bottom-left
  Vec2 deltaPosition{0.f};  // movement since the last frame, pixels
  TouchPhase phase = TouchPhase::Began;
};

// What a component's OnPointerDown / OnPointerUp is told.
struct PointerEventData {
  Vec2 position{0.f};       // where the pointer is now, pixels from the bottom-left
  Vec2 pressPosition{0.f};  // where it went down
  int button = 0;           // 0: the primary pointer
  Ref<GameObject> pointerPress;  // the object that took the press
  // OnPointerUp only: the press was taken away (a screen over everything came up)
  // rather than completed, so it is no click.
  bool canceled = false;
};

struct InputEvent {
  enum class Type { MouseMove, MouseDown, MouseUp, TouchDown, TouchMove, TouchUp, TouchCancel, KeyDown, KeyUp, Quit, FocusLost };
  Type type = Type::MouseMove;
  Vec2 position{0.f};  // pixels from the bottom-left (mouse and touch events)
  int button = 0;      // mouse: 0 left, 1 right, 2 middle
  int fingerId = 0;    // touch events
  Key key = Key::None; // key events
};

class InputSystem;

// Something that feeds events at the start of a frame, before the queue is consumed
// (a script player). It reads Time:: to know which of its events are due.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Poll(InputSystem& input) = 0;
};

class InputSystem : public EngineSystem {
 public:
  static constexpr float kMouseAxisScale = 0.015f;

  InputSystem();
  ~InputSystem() override;
  // The input system of the current engine, or nullptr.
  static InputSystem* current();

  // Queues an event for the next BeginFrame.
  void Push(const InputEvent& e);
  void AddSource(InputSource* source);
  void RemoveSource(InputSource* source);
  // Told of every event as the frame consumes it, with that frame's unscaled time.
  using Observer = std::function<void(const InputEvent&, float unscaledTime)>;
  int AddObserver(Observer observer);
  void RemoveObserver(int id);

  void BeginFrame() override;

  // ---- state of this frame ----
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButton(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vec2 pointerPosition() const { return _pointerPos; }
  Vec2 mouseDelta() const { return _mouseDelta; }
  const std::vector<Touch>& touches() const { return _touches; }
  bool GetKeyDown(Key k) const { return Bit(_keysDown, k); }
  bool GetKey(Key k) const { return Bit(_keysHeld, k); }
  bool GetKeyUp(Key k) const { return Bit(_keysUp, k); }
  // A press taken by the interface alone (a screen that takes every press): from now
  // until the primary pointer has come up, the game's view of input (Input::) sees it
  // as not pressed, so nothing under that screen hears the press or its release. The
  // members above keep reporting the raw state.
  void TakePrimary() { _primaryTaken = true; }
  bool primaryTaken() const { return _primaryTaken; }
  // A window close (or a scripted quit) was seen; stays set.
  bool quitRequested() const { return _quit; }
  // The window lost the focus this frame (the player switched away).
  bool focusLost() const { return _focusLost; }

 private:
  static constexpr int kButtons = 3;
  using KeyBits = std::vector<bool>;
  static bool Bit(const KeyBits& b, Key k) { return size_t(k) < b.size() && b[size_t(k)]; }
  void Apply(const InputEvent& e);
  Touch* FindTouch(int fingerId);

  std::vector<InputEvent> _queue;
  std::vector<InputSource*> _sources;
  std::vector<std::pair<int, Observer>> _observers;
  int _nextObserver = 1;

  enum class Primary { None, Mouse, Touch };
  Primary _primary = Primary::None;
  int _primaryFinger = -1;
  bool _down[kButtons] = {}, _held[kButtons] = {}, _up[kButtons] = {};
  Vec2 _mousePos{0.f}, _prevMousePos{0.f}, _mouseDelta{0.f};
  Vec2 _pointerPos{0.f};
  std::vector<Touch> _touches;
  std::vector<Vec2> _touchPrev;  // position at the start of the frame, per touch
  KeyBits _keysDown, _keysHeld, _keysUp;
  bool _quit = false;
  bool _focusLost = false;
  bool _primaryTaken = false;
};

// The game's view of input. Everything reads as "nothing pressed" when the engine has
// no InputSystem, and the primary pointer reads as not pressed while the interface has
// taken its press (InputSystem::TakePrimary).
namespace Input {
bool GetMouseButtonDown(int button);
bool GetMouseButton(int button);
bool GetMouseButtonUp(int button);
// The primary pointer's position in pixels (z = 0).
Vec3 mousePosition();
int touchCount();
// The i-th touch of this frame; a default Touch when i is out of range.
Touch GetTouch(int i);
// "Mouse X", "Mouse Y"; 0 for any other name.
float GetAxis(const std::string& name);
float GetAxisRaw(const std::string& name);
bool GetKeyDown(Key key);
// The window lost the focus this frame.
bool FocusLost();
bool GetKey(Key key);
bool GetKeyUp(Key key);
}  // namespace Input
