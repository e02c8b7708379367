// A fresh engine with a headless renderer for each test. When no OpenGL context can be
// made on the machine the drawing tests skip with the reason.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"

class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 180;

  void SetUp() override {
    EngineSettings s;
    s.fixedDeltaTime = 1.f / 60.f;
    engine = std::make_unique<Engine>(s);
    RenderSettings::Reset();
    render = engine->AddSystem<RenderSystem>();
  }
  void TearDown() override {
    engine.reset();
    RenderSettings::Reset();
  }
  // Call first in a test that draws.
  void RequireDevice(int w = kWidth, int h = kHeight) {
    std::string why;
    if (!render->InitHeadless(w, h, &why)) GTEST_SKIP() << "no headless OpenGL context: " << why;
  }

  std::unique_ptr<Engine> engine;
  RenderSystem* render = nullptr;
};

// Channel-wise closeness of two colours, for pixels read back (8-bit rounding, blending).
inline bool Near(const Color& a, const Color& b, float tolerance = 0.06f) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::string Describe(const Color& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
         std::to_string(c.a) + ")";
}
