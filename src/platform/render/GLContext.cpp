/*
 * Accepts a context that other code made current, provided it exists and is new enough, and
 * releases an owned one on destruction.
 */
#include "platform/render/GLContext.h"

#include "platform/render/GL.h"

GLContext::~GLContext() { Destroy(); }

bool GLContext::AdoptCurrent(std::string& error) {
  // glGetString returns null when nothing is current.
  const GLubyte* version = glGetString(GL_VERSION);
  if (!version) {
    error = "no OpenGL context is current on this thread";
    return false;
  }
  if (GLApi::CurrentVersion() < GLApi::kRequiredVersion) {
    error = std::string("the current context is OpenGL ") + reinterpret_cast<const char*>(version) +
            (GLApi::kEmbedded ? ", expected OpenGL ES 3.0 (WebGL 2) or newer" : ", expected 3.3 core or newer");
    return false;
  }
  // No handle is stored here, so Destroy has no hold on the adopted context.
  return true;
}
