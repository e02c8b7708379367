// The OpenGL context behind the renderer (private): a headless EGL context made here
// (GLContextEgl.cpp, the desktop's), or a context someone else made current (the
// app's SDL window, or the page's canvas in the browser build).
#pragma once

#include <string>

class GLContext {
 public:
  ~GLContext();
  // EGL with the surfaceless Mesa platform, then the device platform, then the default
  // display; OpenGL 3.3 core. False with the reason in `error`.
  bool CreateHeadless(std::string& error);
  // Checks that a context is current and new enough. False with the reason in `error`.
  bool AdoptCurrent(std::string& error);
  void Destroy();
  bool owned() const { return _display != nullptr; }

 private:
  void* _display = nullptr;
  void* _context = nullptr;
};
