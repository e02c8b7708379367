// The frame loops (private to the app). Each takes a created Session, sets up what it
// draws into, loads the start scene, runs until the session says stop, and returns
// the exit status.
#pragma once

#include <memory>

class Session;

// No window: frames of the fixed step; renders offscreen only for screenshots.
int RunHeadless(Session& session);
// A picture on a screen. On the desktop (DesktopRunner.cpp): an SDL window with an
// OpenGL 3.3 core context, vsync, the target frame rate; it returns when the run ends.
// In the browser build (BrowserRunner.cpp): the page's canvas with WebGL 2, one frame
// for each of the page's animation frames; it keeps the session and returns at once,
// since the page, not a loop, calls the frames.
int RunOnScreen(std::unique_ptr<Session> session);
