// The browser build has one context, the page's canvas (made by the runner through
// SDL); there is no offscreen one to make.
#include "platform/render/GLContext.h"

bool GLContext::CreateHeadless(std::string& error) {
  error = "the browser build has no offscreen OpenGL context (the page's canvas is the only one)";
  return false;
}

void GLContext::Destroy() {
  _display = nullptr;
  _context = nullptr;
}
