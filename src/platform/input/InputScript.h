// Timed pointer input as text, one event a line:
//
//   TIME press X Y     the primary pointer goes down at (X, Y)
//   TIME move X Y      it moves to (X, Y)
//   TIME release       it comes up where it is
//   TIME key NAME      a key is pressed and let go in one frame (escape, space,
//                      return, tab, backspace, up, down, left, right, f1..f12,
//                      a..z, 0..9)
//
// TIME is seconds of unscaled time since start-up, X and Y pixels from the bottom-left
// corner. Blank lines and lines starting with '#' are ignored. Times never go
// backwards. A script plays as mouse and key input through the InputSystem queue, and
// the recorder writes what the primary pointer did (mouse or first finger) in the same
// format, so a recorded session replays exactly (keys are not recorded).
#pragma once

#include <string>
#include <vector>

#include "platform/input/Input.h"

struct ScriptEvent {
  enum class Type { Press, Move, Release, Key };
  double time = 0.0;
  Type type = Type::Move;
  float x = 0.f, y = 0.f;  // unused by Release and Key
  Key key = Key::None;     // Key only
  bool operator==(const ScriptEvent&) const = default;
};

// The latest time an event may have: a script is played in real frames, so a line
// at 1e9 s would keep a headless run going for ever.
constexpr double kMaxScriptTime = 86400.0;

// The unscaled time scripts, recordings and screenshots are timed on: with fixed
// frames, the frame count times the step (exact, where the engine's float clock
// drifts); otherwise the engine's unscaled time.
double ScriptClock();

// Parses script text. On a malformed line returns false and sets `error` to
// "FILE:LINE: expected ..., got '...'" (`fileName` names the source in the message).
bool ParseInputScript(const std::string& text, const std::string& fileName, std::vector<ScriptEvent>& out,
                      std::string& error);
// The longest script file read: an hour of a finger moving every frame at 60 frames a
// second is about 7 MB, so this leaves room for long recordings while a device such
// as /dev/zero is refused instead of read until memory runs out.
inline constexpr size_t kMaxScriptBytes = size_t(64) << 20;
// Reads and parses a file; a missing file, a folder or one past kMaxScriptBytes is an
// error naming it.
bool LoadInputScript(const std::string& path, std::vector<ScriptEvent>& out, std::string& error);
std::string FormatScriptLine(const ScriptEvent& e);
std::string FormatInputScript(const std::vector<ScriptEvent>& events);

// Feeds a script's events into the InputSystem as their time comes.
class ScriptPlayer : public InputSource {
 public:
  explicit ScriptPlayer(std::vector<ScriptEvent> events);
  void Poll(InputSystem& input) override;
  bool finished() const { return _next >= _events.size(); }
  // Time of the last event (0 for an empty script).
  double endTime() const { return _events.empty() ? 0.0 : _events.back().time; }

 private:
  std::vector<ScriptEvent> _events;
  size_t _next = 0;
  float _lastX = 0.f, _lastY = 0.f;
};

// Writes down what the primary pointer does, as script events stamped with the
// unscaled time of the frame that consumed them (with fixed frames, the frame count
// times the step, which the player reads too, so a long recording replays exactly).
class InputRecorder {
 public:
  explicit InputRecorder(InputSystem& input);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;
  const std::vector<ScriptEvent>& events() const { return _events; }
  std::string Text() const { return FormatInputScript(_events); }
  // False, with the reason, when the file cannot be written.
  bool WriteFile(const std::string& path, std::string& error) const;

 private:
  void OnEvent(const InputEvent& e, float time);
  InputSystem& _input;
  int _observer = 0;
  std::vector<ScriptEvent> _events;
  bool _pressed = false;
  int _finger = -1;  // the finger recorded as the primary pointer, -1 for the mouse
};
