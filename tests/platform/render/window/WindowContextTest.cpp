// The renderer on a context someone else made current, as the app does with its SDL
// window: here SDL's offscreen video driver stands in for a display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

// SDL's EGL set-up leaves a few driver allocations whose stacks the leak checker cannot
// read (no frame pointers in the system libraries), so they cannot be suppressed by
// name. Leaks of our own code are checked by the other render tests; not here.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {
TEST(RenderWindow, DrawsIntoTheCurrentContextsFrameBuffer) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 200, 100, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    GTEST_SKIP() << "no OpenGL context from SDL's offscreen driver: " << SDL_GetError();
  }
  SDL_GL_MakeCurrent(window, context);
  {
    Engine engine;
    auto* rs = engine.AddSystem<RenderSystem>();
    std::string error;
    ASSERT_TRUE(rs->InitWithCurrentContext(200, 100, &error)) << error;
    EXPECT_EQ(Screen::width(), 200);
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
    cam->transform()->SetPosition({0, 0, -4});
    auto* box = GameObject::Create("Box")->AddComponent<MeshRenderer>();
    box->mesh = Mesh::CreateCube();
    box->SetMaterial(0, Material::Create("Unlit", {0, 1, 0, 1}));
    engine.Frame(1.f / 60.f);
    const Color centre = rs->ReadPixel(100, 50);
    EXPECT_GT(centre.g, 0.9f);
    EXPECT_LT(centre.r, 0.1f);
    // A resize moves the target with the window.
    rs->Resize(100, 50);
    EXPECT_EQ(rs->width(), 100);
    EXPECT_EQ(Screen::height(), 50);
    rs->Shutdown();
    EXPECT_FALSE(rs->hasDevice());
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  // No SDL_Quit: it unloads the GL driver, whose few lifetime allocations the leak
  // checker could then no longer attribute (and so not tell from ours).
}
}  // namespace
