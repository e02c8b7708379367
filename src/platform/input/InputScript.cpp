#include "platform/input/InputScript.h"

#include "platform/core/Files.h"
#include "platform/core/NumberText.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// How early an event may be and still count as due in a frame: frame times are sums
// of float steps, so "0.5" is due in the frame whose clock reads 0.4999999. Never
// more than half a frame, so an event cannot slip into the frame before its own.
constexpr double kDueSlack = 1e-4;
double DueSlack(double frameTime) { return std::min(kDueSlack, frameTime * 0.5); }

// The shortest decimal (up to 6 places) within `tolerance` of t: 90 frames of the
// float step 0.016666668 make 1.50000012, written 1.5. Far inside the player's slack,
// so it replays in the same frame; small enough that a time written to six places is
// kept as written.
constexpr double kRecordRounding = 2e-6;
double Rounded(double t, double tolerance) {
  for (int places = 0; places <= 6; ++places) {
    const double scale = std::pow(10.0, places);
    const double r = std::round(t * scale) / scale;
    if (std::fabs(r - t) <= tolerance) return r;
  }
  return t;
}

std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string t;
  while (in >> t) out.push_back(t);
  return out;
}

bool ParseNumber(const std::string& s, double& v) {
  const char* b = s.data();
  const char* e = b + s.size();
  if (b != e && *b == '+') ++b;
  return NumberText::Parse(std::string_view(b, size_t(e - b)), v) && std::isfinite(v);
}

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

// Script names of the keys, in the order of the Key enumeration after None.
std::string KeyName(Key k) {
  static const char* const named[] = {"escape", "space", "return", "tab", "backspace", "up", "down", "left", "right"};
  const int i = int(k);
  if (i >= int(Key::Escape) && i <= int(Key::Right)) return named[i - int(Key::Escape)];
  if (i >= int(Key::F1) && i <= int(Key::F12)) return "f" + std::to_string(i - int(Key::F1) + 1);
  if (i >= int(Key::A) && i <= int(Key::Z)) return std::string(1, char('a' + (i - int(Key::A))));
  if (i >= int(Key::Num0) && i <= int(Key::Num9)) return std::string(1, char('0' + (i - int(Key::Num0))));
  return "none";
}

Key KeyFromName(const std::string& name) {
  for (int i = int(Key::Escape); i < int(Key::Count); ++i)
    if (KeyName(Key(i)) == name) return Key(i);
  return Key::None;
}
}  // namespace

// With fixed frames the engine's float clock drifts from the frame count times the
// step (after 60 s of 1/60 s frames by more than the slack); a script written by hand
// or recorded in another run must land in the same frame however long it runs.
double ScriptClock() {
  if (!Engine::HasCurrent()) return 0.0;
  const Engine& e = Engine::Current();
  const float fixed = e.settings().fixedDeltaTime;
  if (fixed > 0.f) return double(e.frameCount()) * double(std::min(fixed, e.maximumDeltaTime()));
  return double(e.unscaledTime());
}

bool ParseInputScript(const std::string& text, const std::string& fileName, std::vector<ScriptEvent>& out,
                      std::string& error) {
  out.clear();
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  double lastTime = 0.0;
  auto fail = [&](const std::string& what) {
    error = Quoted(fileName, 200) + ":" + std::to_string(lineNo) + ": " + what;
    out.clear();
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> tok = Tokens(line);
    if (tok.empty() || tok[0][0] == '#') continue;
    ScriptEvent e;
    // Tokens come from the file as they stand: quoted, so a NUL or a megabyte-long
    // word cannot cut or flood the message.
    auto got = [&](size_t i) { return ", got '" + Quoted(tok[i], 40) + "'"; };
    if (!ParseNumber(tok[0], e.time) || e.time < 0.0) return fail("expected a time in seconds (a number >= 0)" + got(0));
    if (e.time > kMaxScriptTime)
      return fail("expected a time of at most " + Fixed(kMaxScriptTime, 0) + " s (a day)" + got(0));
    if (e.time < lastTime)
      return fail("expected a time >= " + Fixed(lastTime, 6) + " (times never go backwards)" + got(0));
    if (tok.size() < 2) return fail("expected 'press X Y', 'move X Y', 'release' or 'key NAME' after the time");
    const std::string& verb = tok[1];
    size_t want = 0;
    if (verb == "press") {
      e.type = ScriptEvent::Type::Press;
      want = 4;
    } else if (verb == "move") {
      e.type = ScriptEvent::Type::Move;
      want = 4;
    } else if (verb == "release") {
      e.type = ScriptEvent::Type::Release;
      want = 2;
    } else if (verb == "key") {
      e.type = ScriptEvent::Type::Key;
      want = 3;
      if (tok.size() < 3) return fail("expected 'key NAME' with the name of a key (escape, space, f1, a, 0, ...)");
      e.key = KeyFromName(tok[2]);
      if (e.key == Key::None) return fail("expected the name of a key (escape, space, f1, a, 0, ...)" + got(2));
    } else {
      return fail("expected 'press', 'move', 'release' or 'key'" + got(1));
    }
    if (want == 4) {
      if (tok.size() < 4) return fail("expected '" + verb + " X Y' with X and Y in pixels");
      double x = 0, y = 0;
      if (!ParseNumber(tok[2], x)) return fail("expected X in pixels (a number)" + got(2));
      if (!ParseNumber(tok[3], y)) return fail("expected Y in pixels (a number)" + got(3));
      e.x = float(x);
      e.y = float(y);
    }
    if (tok.size() > want) return fail("expected the end of the line after '" + verb + "'" + got(want));
    lastTime = e.time;
    out.push_back(e);
  }
  error.clear();
  return true;
}

bool LoadInputScript(const std::string& path, std::vector<ScriptEvent>& out, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = Quoted(path, 200) + ": is a folder, expected a script file";
    return false;
  }
  std::string text, why;
  if (!Files::ReadBounded(path, kMaxScriptBytes, text, why)) {
    // "cannot be opened" keeps the words a missing script has always been refused with.
    error = why.find(": cannot be opened") != std::string::npos ? Quoted(path, 200) + ": cannot open the script file"
                                                                  : why + " (a script file)";
    return false;
  }
  return ParseInputScript(text, path, out, error);
}

std::string FormatScriptLine(const ScriptEvent& e) {
  std::string s = Fixed(e.time, 6);
  switch (e.type) {
    case ScriptEvent::Type::Press: return s + " press " + Fixed(e.x, 3) + " " + Fixed(e.y, 3);
    case ScriptEvent::Type::Move: return s + " move " + Fixed(e.x, 3) + " " + Fixed(e.y, 3);
    case ScriptEvent::Type::Release: return s + " release";
    case ScriptEvent::Type::Key: return s + " key " + KeyName(e.key);
  }
  return s;
}

std::string FormatInputScript(const std::vector<ScriptEvent>& events) {
  std::string out;
  for (const ScriptEvent& e : events) out += FormatScriptLine(e) + "\n";
  return out;
}

// ---- ScriptPlayer ------------------------------------------------------------------

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events) : _events(std::move(events)) {}

void ScriptPlayer::Poll(InputSystem& input) {
  const double now = ScriptClock();
  const double slack = Engine::HasCurrent() ? DueSlack(Engine::Current().unscaledDeltaTime()) : kDueSlack;
  while (_next < _events.size() && _events[_next].time <= now + slack) {
    const ScriptEvent& e = _events[_next++];
    InputEvent ev;
    switch (e.type) {
      case ScriptEvent::Type::Press:
        // A press carries its position: a press away from the last position reads
        // as a jump of the mouse, as it does with a real one.
        ev.type = InputEvent::Type::MouseDown;
        ev.position = {e.x, e.y};
        _lastX = e.x;
        _lastY = e.y;
        break;
      case ScriptEvent::Type::Move:
        ev.type = InputEvent::Type::MouseMove;
        ev.position = {e.x, e.y};
        _lastX = e.x;
        _lastY = e.y;
        break;
      case ScriptEvent::Type::Release:
        ev.type = InputEvent::Type::MouseUp;
        ev.position = {_lastX, _lastY};
        break;
      case ScriptEvent::Type::Key:
        // Down and up in the same frame: the frame sees the key go down.
        ev.type = InputEvent::Type::KeyDown;
        ev.key = e.key;
        input.Push(ev);
        ev.type = InputEvent::Type::KeyUp;
        break;
    }
    input.Push(ev);
  }
}

// ---- InputRecorder -----------------------------------------------------------------

InputRecorder::InputRecorder(InputSystem& input) : _input(input) {
  _observer = _input.AddObserver([this](const InputEvent& e, float t) { OnEvent(e, t); });
}

InputRecorder::~InputRecorder() { _input.RemoveObserver(_observer); }

void InputRecorder::OnEvent(const InputEvent& e, float /*frameClock*/) {
  using T = InputEvent::Type;
  ScriptEvent s;
  const double frame = Engine::HasCurrent() ? double(Engine::Current().unscaledDeltaTime()) : 0.0;
  s.time = Rounded(ScriptClock(), std::min(kRecordRounding, DueSlack(frame) * 0.5));
  s.x = e.position.x;
  s.y = e.position.y;
  switch (e.type) {
    case T::MouseDown:
      if (e.button != 0 || _pressed) return;
      _pressed = true;
      _finger = -1;
      s.type = ScriptEvent::Type::Press;
      break;
    case T::MouseMove:
      // While a finger holds the pointer, the mouse does not move it.
      if (_pressed && _finger >= 0) return;
      s.type = ScriptEvent::Type::Move;
      break;
    case T::MouseUp:
      if (e.button != 0 || !_pressed || _finger >= 0) return;
      _pressed = false;
      s.type = ScriptEvent::Type::Release;
      break;
    case T::TouchDown:
      if (_pressed) return;
      _pressed = true;
      _finger = e.fingerId;
      s.type = ScriptEvent::Type::Press;
      break;
    case T::TouchMove:
      if (!_pressed || _finger != e.fingerId) return;
      s.type = ScriptEvent::Type::Move;
      break;
    case T::TouchUp:
    case T::TouchCancel:
      if (!_pressed || _finger != e.fingerId) return;
      // A finger may lift away from its last reported place: keep that last move.
      if (_events.empty() || _events.back().x != s.x || _events.back().y != s.y) {
        ScriptEvent m = s;
        m.type = ScriptEvent::Type::Move;
        _events.push_back(m);
      }
      _pressed = false;
      _finger = -1;
      s.type = ScriptEvent::Type::Release;
      break;
    default: return;
  }
  _events.push_back(s);
}

bool InputRecorder::WriteFile(const std::string& path, std::string& error) const {
  return Files::WriteAtomically(path, Text(), error);
}
