// The script format, its errors, playback through the input queue and recording.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/InputScript.h"

// Checks the text form of scripted input in both directions, then its effect on a running engine.
// Parsing turns text into a list of timed events or one message with file and line, and formatting
// turns the list back into text. The playback tests hand the parsed events to a player registered
// as an input source, step the engine frame by frame, and compare what Input reports and what the
// recorder wrote with the script. Player and recorder are attached before the first frame, so the
// frame count and the script's clock start together.
TEST(InputScript, ParseThenFormatGivesTheSameText) {
  // The round trip is compared as text, so these lines must already be in the formatter's own
  // spelling: "2" rather than "2.0", one space between words, a newline at the end.
  const std::string text =
      "0.5 press 100 200\n"
      "0.516667 move 110.5 190\n"
      "1.25 move 0 0\n"
      "2 release\n";
  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(ParseInputScript(text, "t.txt", events, error)) << error;
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].type, ScriptEvent::Type::Press);
  // 110.5 has an exact float value, so plain equality is enough here.
  EXPECT_EQ(events[1].x, 110.5f);
  EXPECT_EQ(events[3].type, ScriptEvent::Type::Release);
  EXPECT_EQ(FormatInputScript(events), text);
}

TEST(InputScript, CommentsBlankLinesAndCrLfAreAccepted) {
  std::vector<ScriptEvent> events;
  std::string error;
  // The comment and the blank CR LF line yield no event, which leaves two. They share the time
  // 0.1: times may repeat, they just may not go back.
  ASSERT_TRUE(ParseInputScript("# drag\r\n\r\n  0.1   press 1 2 \r\n0.1 release\n", "s", events, error)) << error;
  EXPECT_EQ(events.size(), 2u);
}

TEST(InputScript, MalformedLinesNameFileLineAndExpectation) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"abc press 1 2\n", "s.txt:1: expected a time in seconds (a number >= 0), got 'abc'"},
      {"-1 press 1 2\n", "s.txt:1: expected a time in seconds (a number >= 0), got '-1'"},
      {"nan press 1 2\n", "s.txt:1: expected a time in seconds (a number >= 0), got 'nan'"},
      {"0.1 press 1 2\n\n0.05 release\n", "s.txt:3: expected a time >= 0.1 (times never go backwards), got '0.05'"},
      {"1\n", "s.txt:1: expected 'press X Y', 'move X Y', 'release' or 'key NAME' after the time"},
      {"1 tap 3 4\n", "s.txt:1: expected 'press', 'move', 'release' or 'key', got 'tap'"},
      {"1 press 3\n", "s.txt:1: expected 'press X Y' with X and Y in pixels"},
      {"1 move x 4\n", "s.txt:1: expected X in pixels (a number), got 'x'"},
      {"1 move 3 4px\n", "s.txt:1: expected Y in pixels (a number), got '4px'"},
      {"1 move 3 inf\n", "s.txt:1: expected Y in pixels (a number), got 'inf'"},
      {"1 release 3 4\n", "s.txt:1: expected the end of the line after 'release', got '3'"},
      {"1 press 3 4 5\n", "s.txt:1: expected the end of the line after 'press', got '5'"},
      // A run lasts until its last event: a line at 1e9 s would never end.
      {"1e9 release\n", "s.txt:1: expected a time of at most 86400 s (a day), got '1e9'"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(ParseInputScript(c.text, "s.txt", events, error)) << c.text;
    EXPECT_EQ(error, c.message) << c.text;
    EXPECT_TRUE(events.empty());
  }
}

TEST(InputScript, MissingFileIsAnError) {
  std::vector<ScriptEvent> events;
  std::string error;
  EXPECT_FALSE(LoadInputScript("/nonexistent/dir/script.txt", events, error));
  EXPECT_EQ(error, "/nonexistent/dir/script.txt: cannot open the script file");
  // A folder opens as a stream that reads nothing: it is not an empty script.
  EXPECT_FALSE(LoadInputScript("/tmp", events, error));
  // The string still held the previous message, so equality also shows that a new error replaces
  // the old text instead of being appended to it.
  EXPECT_EQ(error, "/tmp: is a folder, expected a script file");
}

TEST(InputScript, ControlBytesAndHugeWordsStayShortAndVisibleInTheMessage) {
  std::vector<ScriptEvent> events;
  std::string error;
  // The explicit length carries the text past its NUL; built from the bare literal, the string
  // would end after "pr".
  const std::string nul = std::string("1 pr\0ess 3 4\n", 14);
  EXPECT_FALSE(ParseInputScript(nul, "s.txt", events, error));
  // The NUL appears as four visible characters, a backslash and x00, so the message can be printed
  // as a C string without being cut short.
  EXPECT_EQ(error, "s.txt:1: expected 'press', 'move', 'release' or 'key', got 'pr\\x00ess'");
  EXPECT_EQ(error.find('\0'), std::string::npos);

  // About a million letters in one word, with a z as the last so that the kept tail can be
  // recognised.
  const std::string huge = "1 " + std::string(1 << 20, 'a') + "z 3 4\n";
  EXPECT_FALSE(ParseInputScript(huge, "s.txt", events, error));
  EXPECT_LT(error.size(), 120u) << error.substr(0, 200);
  EXPECT_NE(error.find("aaa...aaa"), std::string::npos) << error;
  EXPECT_EQ(error.substr(error.size() - 3), "az'") << error;  // its start and its end
}

TEST(InputScript, PlaybackDeliversEachEventInTheFrameItIsDueAndRecordingWritesItBack) {
  // Times on frame boundaries of 1/60 s (the frame clock is a float sum, hence the slack).
  const std::string text =
      "0.5 press 100 200\n"
      "0.516667 move 130 180\n"
      "0.55 move 160 170\n"
      "1 release\n";
  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(ParseInputScript(text, "s", events, error)) << error;

  Engine engine(EngineSettings{0, 1.f / 60.f});
  auto* input = engine.AddSystem<InputSystem>();
  ScriptPlayer player(events);
  input->AddSource(&player);
  InputRecorder recorder(*input);

  int downFrame = -1, upFrame = -1;
  std::vector<float> moveX;
  // Counting from 1 makes frame f end at f/60 s: the press at 0.5 s falls in frame 30, the moves
  // in 31 and 33, the release at 1 s in frame 60. Ten more frames would expose a late repeat.
  for (int f = 1; f <= 70; ++f) {
    engine.Frame();
    if (Input::GetMouseButtonDown(0)) downFrame = f;
    if (Input::GetMouseButtonUp(0)) upFrame = f;
    if (Input::GetMouseButton(0) && Input::GetAxis("Mouse X") != 0.f) moveX.push_back(Input::GetAxis("Mouse X"));
  }
  EXPECT_EQ(downFrame, 30);
  EXPECT_EQ(upFrame, 60);
  EXPECT_TRUE(player.finished());
  // The press jumps from (0,0), then two drags of 30 px.
  ASSERT_EQ(moveX.size(), 3u);
  // The axis gives 0.015 per pixel, so going from x = 100 to 130 reads 0.45, and so does 130 to
  // 160.
  EXPECT_FLOAT_EQ(moveX[1], 30 * 0.015f);
  EXPECT_FLOAT_EQ(moveX[2], 30 * 0.015f);
  // A release carries no position, so the pointer stays where the last move put it.
  EXPECT_EQ(Input::mousePosition(), Vec3(160, 170, 0));
  EXPECT_EQ(recorder.Text(), text);
}

TEST(InputScript, RecorderWritesTheFirstFingerAsThePointer) {
  // A quarter second is exact in binary, so the frame times in the expected text carry no
  // rounding.
  Engine engine(EngineSettings{0, 0.25f});
  auto* input = engine.AddSystem<InputSystem>();
  InputRecorder recorder(*input);
  // Pushed events wait in the queue until the next Frame call and are recorded with that frame's
  // time.
  auto finger = [&](InputEvent::Type t, int id, float x, float y) {
    InputEvent e;
    e.type = t;
    e.fingerId = id;
    e.position = {x, y};
    input->Push(e);
  };
  // The id is 3 on purpose: the pointer is the finger that went down first, not the one with id 0.
  finger(InputEvent::Type::TouchDown, 3, 10, 10);
  engine.Frame();
  finger(InputEvent::Type::TouchDown, 4, 90, 90);  // second finger: not recorded
  finger(InputEvent::Type::TouchMove, 4, 95, 95);
  finger(InputEvent::Type::TouchMove, 3, 20, 15);
  engine.Frame();
  finger(InputEvent::Type::TouchUp, 3, 25, 15);  // lifted away from its last move
  engine.Frame();
  // The script's release has no coordinates, so the lift at x = 25 becomes a move and a release at
  // the same 0.75 s.
  EXPECT_EQ(recorder.Text(),
            "0.25 press 10 10\n"
            "0.5 move 20 15\n"
            "0.75 move 25 15\n"
            "0.75 release\n");
}

TEST(InputScript, RecordingWritesFrameTimesAsTheScriptHadThemDespiteClockDrift) {
  // The engine's float clock drifts from frames x step (after 385 frames of 0.02 s it
  // reads 7.699994); scripts are timed on frames x step, so a recording says 7.7 and a
  // hand-written 7.7 still lands in its frame.
  struct Case {
    // The script times are whole multiples of the step: 4.25 s is frame 255 at 1/60, 7.7 s is
    // frame 385 at 0.02, and 0.133333 is 4/30 to six digits.
    float dt;
    const char* script;
  } cases[] = {
      {1.f / 60.f, "1.5 press 1 2\n2.6 move 3 4\n4.25 release\n"},
      {0.02f, "0.02 press 5 5\n3.3 move 6 6\n7.7 release\n"},
      {1.f / 30.f, "0.1 press 7 7\n0.133333 move 8 8\n9.9 release\n"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript(c.script, "s", events, error)) << error;
    Engine engine(EngineSettings{0, c.dt});
    auto* input = engine.AddSystem<InputSystem>();
    ScriptPlayer player(events);
    input->AddSource(&player);
    InputRecorder recorder(*input);
    while (!player.finished()) engine.Frame();
    EXPECT_EQ(recorder.Text(), c.script);
    input->RemoveSource(&player);
  }
}

TEST(InputScript, KeysAreNamedPlayedInOneFrameAndNotRecorded) {
  const std::string text =
      "0.5 key escape\n"
      "0.75 key f3\n"
      "1 key a\n"
      "1.25 key 0\n";
  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(ParseInputScript(text, "k.txt", events, error)) << error;
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].type, ScriptEvent::Type::Key);
  EXPECT_EQ(events[0].key, Key::Escape);
  EXPECT_EQ(events[1].key, Key::F3);
  EXPECT_EQ(events[2].key, Key::A);
  EXPECT_EQ(events[3].key, Key::Num0);
  EXPECT_EQ(FormatInputScript(events), text);
  const std::pair<const char*, const char*> bad[] = {
      {"1 key\n", "k.txt:1: expected 'key NAME' with the name of a key (escape, space, f1, a, 0, ...)"},
      {"1 key esc\n", "k.txt:1: expected the name of a key (escape, space, f1, a, 0, ...), got 'esc'"},
      {"1 key none\n", "k.txt:1: expected the name of a key (escape, space, f1, a, 0, ...), got 'none'"},
      {"1 key escape now\n", "k.txt:1: expected the end of the line after 'key', got 'now'"},
  };
  for (auto [line, message] : bad) {
    // A fresh list for each line, while the error string is shared and must be overwritten by each
    // failure.
    std::vector<ScriptEvent> out;
    EXPECT_FALSE(ParseInputScript(line, "k.txt", out, error)) << line;
    EXPECT_EQ(error, message);
  }

  Engine engine(EngineSettings{0, 1.f / 60.f});
  auto* input = engine.AddSystem<InputSystem>();
  ScriptPlayer player(events);
  input->AddSource(&player);
  InputRecorder recorder(*input);
  // A list rather than a single number, so that a second report of the same key press would fail
  // the comparison.
  std::vector<int> escapeFrames;
  // Forty frames end at 0.67 s, after escape at 0.5 s and before f3 at 0.75 s.
  for (int f = 1; f <= 40; ++f) {
    engine.Frame();
    if (Input::GetKeyDown(Key::Escape)) escapeFrames.push_back(f);
    // This holds even in frame 30, where GetKeyDown is true: the key goes down and up within that
    // frame.
    EXPECT_FALSE(Input::GetKey(Key::Escape)) << "held past its frame at " << f;
  }
  EXPECT_EQ(escapeFrames, std::vector<int>{30});
  EXPECT_EQ(recorder.Text(), "");
}
