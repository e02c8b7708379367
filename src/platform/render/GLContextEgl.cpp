// The headless context of the desktop: EGL on the surfaceless Mesa platform.
#include "platform/render/GLContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstring>
#include <vector>

namespace {
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)); p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

// Tries one display: initialise, pick a config, make a 3.3 core context current
// without a surface.
bool TryDisplay(EGLDisplay dpy, EGLContext& outContext, std::string& why) {
  if (dpy == EGL_NO_DISPLAY) {
    why = "no display";
    return false;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(dpy, &major, &minor)) {
    why = "eglInitialize failed";
    return false;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    why = "eglBindAPI(EGL_OPENGL_API) failed";
    return false;
  }
  const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(dpy, configAttribs, &config, 1, &count) || count < 1) {
    // Some drivers list no surface-less configs; any OpenGL one will do without a surface.
    const EGLint anyAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    if (!eglChooseConfig(dpy, anyAttribs, &config, 1, &count) || count < 1) config = nullptr;
  }
  const EGLint ctxAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, ctxAttribs);
  if (ctx == EGL_NO_CONTEXT) {
    why = "no OpenGL 3.3 core context (eglCreateContext error " + std::to_string(eglGetError()) + ")";
    return false;
  }
  if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
    why = "eglMakeCurrent without a surface failed";
    eglDestroyContext(dpy, ctx);
    return false;
  }
  outContext = ctx;
  return true;
}
}  // namespace

// The display is initialised once per process and never terminated: terminating
// unloads the driver, and re-initialising it for every renderer (each test makes one)
// costs time for nothing.
static EGLDisplay g_display = EGL_NO_DISPLAY;

bool GLContext::CreateHeadless(std::string& error) {
  if (g_display != EGL_NO_DISPLAY) {
    EGLContext ctx = EGL_NO_CONTEXT;
    std::string why;
    if (TryDisplay(g_display, ctx, why)) {
      _display = g_display;
      _context = ctx;
      return true;
    }
    error = "no headless OpenGL context: " + why;
    return false;
  }
  const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  std::string tried;
  std::vector<EGLDisplay> candidates;
  if (HasExtension(clientExts, "EGL_MESA_platform_surfaceless"))
    candidates.push_back(eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr));
  if (HasExtension(clientExts, "EGL_EXT_platform_device") && HasExtension(clientExts, "EGL_EXT_device_enumeration")) {
    EGLDeviceEXT devices[4];
    EGLint n = 0;
    if (eglQueryDevicesEXT(4, devices, &n))
      for (EGLint i = 0; i < n; ++i) candidates.push_back(eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr));
  }
  candidates.push_back(eglGetDisplay(EGL_DEFAULT_DISPLAY));
  for (EGLDisplay dpy : candidates) {
    EGLContext ctx = EGL_NO_CONTEXT;
    std::string why;
    if (TryDisplay(dpy, ctx, why)) {
      g_display = dpy;
      _display = dpy;
      _context = ctx;
      if (epoxy_gl_version() < 33) {
        error = "the EGL context offers OpenGL " + std::to_string(epoxy_gl_version()) + ", expected 3.3 or newer";
        Destroy();
        return false;
      }
      return true;
    }
    tried += (tried.empty() ? "" : "; ") + why;
  }
  error = "no headless OpenGL context: " + tried;
  return false;
}

void GLContext::Destroy() {
  if (!_display) return;
  eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (_context) eglDestroyContext(_display, _context);
  _display = nullptr;
  _context = nullptr;
}

// The Mesa driver keeps a few allocations for the life of the process on purpose; the
// leak checker of the sanitizer builds is told to look past them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgallium\nleak:libGLX_mesa\nleak:libEGL_mesa\nleak:libLLVM\nleak:libglapi\nleak:swrast_dri\n"
         "leak:dri_\nleak:libdrm\n";
}
