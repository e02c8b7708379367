// The primary pointer, touches, axes and keys as a frame sees them.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace {
// The button defaults to 0, the one that acts as the primary pointer. Moves go through here too
// and simply keep that default.
InputEvent Mouse(InputEvent::Type t, float x, float y, int button = 0) {
  InputEvent e;
  e.type = t;
  e.position = {x, y};
  e.button = button;
  return e;
}
// Identifies the finger by id. The place a touch later has in Input::GetTouch is a separate
// number.
InputEvent Finger(InputEvent::Type t, int id, float x, float y) {
  InputEvent e;
  e.type = t;
  e.fingerId = id;
  e.position = {x, y};
  return e;
}
InputEvent KeyEvent(InputEvent::Type t, Key k) {
  InputEvent e;
  e.type = t;
  e.key = k;
  return e;
}

// The order of the members matters: input is initialised by a call on engine, so engine has to be
// declared first.
struct InputFixture : ::testing::Test {
  Engine engine;
  InputSystem* input = engine.AddSystem<InputSystem>();
  // A fixed step, so the time a test sees depends only on how many frames it has run.
  void Frame() { engine.Frame(1.f / 60.f); }
};
using T = InputEvent::Type;
}  // namespace

// Down and Up are true only in the frame that handles the event, while GetMouseButton stays true
// from the press until the release.
TEST_F(InputFixture, MousePressHoldReleaseEdgesLastOneFrame) {
  input->Push(Mouse(T::MouseDown, 10, 20));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), Vec3(10, 20, 0));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  input->Push(Mouse(T::MouseUp, 10, 20));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

// A tap shorter than a frame must not vanish. The held state has already ended when the frame is
// read, so the two edges are the only sign of it.
TEST_F(InputFixture, PressAndReleaseInOneFrameShowBothEdges) {
  input->Push(Mouse(T::MouseDown, 1, 1));
  input->Push(Mouse(T::MouseUp, 1, 1));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputFixture, MouseAxesAreMovementSinceLastFrameScaled) {
  // Puts the mouse at a known point first. The axes of this frame are not checked, because they
  // include the jump to (100,100).
  input->Push(Mouse(T::MouseMove, 100, 100));
  Frame();
  input->Push(Mouse(T::MouseMove, 110, 95));
  input->Push(Mouse(T::MouseMove, 140, 80));  // two moves in a frame add up
  Frame();
  // From (100,100) to (140,80) is 40 px across and -20 px up, which the factor 0.015 turns into
  // 0.6 and -0.3.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 40 * 0.015f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -20 * 0.015f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
  Frame();  // no movement: the axes fall back to zero
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);
  EXPECT_EQ(Input::GetAxis("Mouse Y"), 0.f);
}

TEST_F(InputFixture, FirstFingerIsThePrimaryPointerAndTouchesReportMovement) {
  // Finger 7 becomes touch 0: GetTouch takes a place in the list of touches, not a finger id.
  input->Push(Finger(T::TouchDown, 7, 50, 60));
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vec3(50, 60, 0));

  input->Push(Finger(T::TouchDown, 8, 300, 300));  // a second finger is not the pointer
  input->Push(Finger(T::TouchMove, 7, 70, 55));
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // Movement since the last frame: 70 - 50 = 20 and 55 - 60 = -5.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(20, -5));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  EXPECT_EQ(Input::mousePosition(), Vec3(70, 55, 0));
  // The mouse axes stay with the mouse: a finger's movement reads through its touch.
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);

  // With no event for it, a finger that is still down stays in the list as Stationary with a zero
  // delta.
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0));

  // A lifted finger is still listed for the frame that handles the lift, so its Ended phase can be
  // read. It is gone from the list one frame later.
  input->Push(Finger(T::TouchUp, 8, 300, 300));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "lifting the second finger does not release the pointer";
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
  // A cancelled touch releases the pointer just as a lift does, so the button does not stay held.
  // The count is 1 because finger 8 has been dropped by now.
  input->Push(Finger(T::TouchCancel, 7, 70, 55));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetTouch(3).fingerId, 0) << "out of range gives a default touch";
}

// Both mouse events are ignored while the finger is down. If the mouse release got through, it
// would end a press that the finger still holds.
TEST_F(InputFixture, MouseCannotTakeThePointerFromAFinger) {
  input->Push(Finger(T::TouchDown, 1, 5, 5));
  Frame();
  input->Push(Mouse(T::MouseDown, 400, 400));
  input->Push(Mouse(T::MouseUp, 400, 400));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), Vec3(5, 5, 0));
}

// None of these events may leave an edge, a held button or a touch behind. The buttons 9 and -1
// lie outside the range on either side, and asking for button 9 must also just give false.
TEST_F(InputFixture, StrayEventsAreHarmless) {
  // Releases without a press, a finger that never went down, a bad button, repeats.
  input->Push(Mouse(T::MouseUp, 1, 1));
  input->Push(Finger(T::TouchMove, 4, 1, 1));
  input->Push(Finger(T::TouchUp, 4, 1, 1));
  input->Push(Mouse(T::MouseDown, 1, 1, 9));
  input->Push(Mouse(T::MouseDown, 1, 1, -1));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(9));
  EXPECT_EQ(Input::touchCount(), 0);
  // Buttons keep separate states: pressing button 1 shows on button 1 and leaves button 0 up.
  input->Push(Mouse(T::MouseDown, 1, 1, 1));  // right button is not the primary pointer
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputFixture, KeysHaveEdgesAndIgnoreRepeats) {
  input->Push(KeyEvent(T::KeyDown, Key::F3));
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::F3));
  EXPECT_TRUE(Input::GetKey(Key::F3));
  // A second KeyDown without a KeyUp in between must not make a new edge, or holding a key would
  // trigger its action again and again.
  input->Push(KeyEvent(T::KeyDown, Key::F3));  // auto-repeat while held
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(Key::F3));
  input->Push(KeyEvent(T::KeyUp, Key::F3));
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(Key::F3));
  EXPECT_FALSE(Input::GetKey(Key::F3));
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
}

TEST_F(InputFixture, EventsWaitForTheNextFrameAndObserversSeeFrameTime) {
  std::vector<float> seen;
  // The observer is called once per event handled, with the time of the frame that handles it and
  // not the time of the push.
  input->AddObserver([&](const InputEvent&, float t) { seen.push_back(t); });
  Frame();
  input->Push(Mouse(T::MouseDown, 1, 1));
  EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "pushed events take effect at the next frame";
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  ASSERT_EQ(seen.size(), 1u);
  // The first frame had no events, so the one entry comes from the second frame, at 2/60 s.
  EXPECT_FLOAT_EQ(seen[0], 2.f / 60.f);
}

// The static Input calls must work with no InputSystem added and return defaults. Nothing from a
// system of an earlier test may show through either.
TEST(InputWithoutSystem, ReadsAsNothingPressed) {
  Engine engine;
  engine.Frame(0.1f);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);
  EXPECT_EQ(Input::mousePosition(), Vec3(0));
}
