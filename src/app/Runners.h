// The two frame loops (private to the app). Each takes a created Session, sets up
// what it draws into, loads the start scene, runs until the session says stop, and
// returns the exit status.
#pragma once

class Session;

// No window: frames of the fixed step; renders offscreen only for screenshots.
int RunHeadless(Session& session);
// An SDL window with an OpenGL 3.3 core context, vsync, the target frame rate.
int RunDesktop(Session& session);
