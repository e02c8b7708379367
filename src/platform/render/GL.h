// The OpenGL API the renderer calls (private to render). The desktop has OpenGL 3.3
// core through libepoxy; the browser build has WebGL 2, which is OpenGL ES 3.0 linked
// directly. The renderer keeps to what both offer; the two differ only in what this
// header gives: the API's header, the first lines of a shader, and how the version of
// the current context is read.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <cstdio>

namespace GLApi {
#if defined(__EMSCRIPTEN__)
inline constexpr bool kEmbedded = true;
// WebGL 2 can tell only whether any fragment passed, not how many.
inline constexpr bool kCountsFragments = false;
inline constexpr GLenum kFragmentsPassed = 0;
// GLSL ES 3.00 has no default precision for floats in fragment shaders; high
// precision everywhere matches what the desktop computes.
inline constexpr const char* kShaderHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";
#else
inline constexpr bool kEmbedded = false;
inline constexpr bool kCountsFragments = true;
inline constexpr GLenum kFragmentsPassed = GL_SAMPLES_PASSED;
inline constexpr const char* kShaderHeader = "#version 330 core\n";
#endif

// How our own offscreen colour target is stored. On the desktop blue first, the order
// of a window's buffer and the one llvmpipe's 8-bit fill path takes (an RGBA8 target
// is always drawn on its general path); read-backs ask for RGBA either way.
#if defined(__EMSCRIPTEN__)
inline constexpr GLint kTargetInternalFormat = GL_RGBA8;
inline constexpr GLenum kTargetFormat = GL_RGBA;
#else
inline constexpr GLint kTargetInternalFormat = GL_RGBA;
inline constexpr GLenum kTargetFormat = GL_BGRA;
#endif

// The current context's version as major * 10 + minor (33 for 3.3), 0 with none.
inline int CurrentVersion() {
  const GLubyte* text = glGetString(GL_VERSION);
  if (!text) return 0;
  const char* s = reinterpret_cast<const char*>(text);
  // "OpenGL ES 3.0 (WebGL 2.0 ...)" on ES, "4.5 (Core Profile) Mesa ..." on the desktop.
  int major = 0, minor = 0;
  const char* p = s;
  while (*p && !(*p >= '0' && *p <= '9')) ++p;
  if (std::sscanf(p, "%d.%d", &major, &minor) != 2) return 0;
  return major * 10 + minor;
}
// The lowest version the renderer runs on.
inline constexpr int kRequiredVersion = kEmbedded ? 30 : 33;
}  // namespace GLApi
