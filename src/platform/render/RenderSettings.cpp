/*
 * Resets the shared scene look and derives ambient light and fog strength from it. The state is
 * static, so results follow the latest values written.
 */
#include "platform/render/RenderSettings.h"

#include "platform/render/Material.h"

// Repeats the header's initialisers, so a changed default must be changed in both places.
void RenderSettings::Reset() {
  skybox.Reset();
  skyTopColor = {0.32f, 0.55f, 0.86f, 1.f};
  skyHorizonColor = {0.78f, 0.86f, 0.93f, 1.f};
  skyBottomColor = {0.55f, 0.58f, 0.6f, 1.f};
  fog = false;
  fogColor = {0.7f, 0.78f, 0.85f, 1.f};
  fogStartDistance = 20.f;
  fogEndDistance = 120.f;
  ambientLight = {0.38f, 0.4f, 0.45f, 1.f};
  groundColor = {0.46f, 0.55f, 0.4f, 1.f};
}

Color RenderSettings::AmbientBelow() {
  // The ground returns a part of the light it gets, in its own hue; never more than
  // comes from above.
  auto bounce = [](float a, float g) { return a * (0.35f + 0.45f * Mathf::Clamp01(g)); };
  // Default green: 0.4 * (0.35 + 0.45 * 0.55) is about 0.239.
  return {bounce(ambientLight.r, groundColor.r), bounce(ambientLight.g, groundColor.g),
          bounce(ambientLight.b, groundColor.b), 1.f};
}

Color RenderSettings::AmbientFacing(float up) {
  const Color below = AmbientBelow();
  // Maps -1..1 to 0..1; a level face gets an even mix.
  const float t = Mathf::Clamp01(up * 0.5f + 0.5f);
  return {below.r + (ambientLight.r - below.r) * t, below.g + (ambientLight.g - below.g) * t,
          below.b + (ambientLight.b - below.b) * t, 1.f};
}

float RenderSettings::FogAmount(float distance) {
  if (!fog) return 0.f;
  // An empty or reversed range becomes a hard step, avoiding division by zero.
  if (fogEndDistance <= fogStartDistance) return distance >= fogEndDistance ? 1.f : 0.f;
  return Mathf::Clamp01((distance - fogStartDistance) / (fogEndDistance - fogStartDistance));
}
