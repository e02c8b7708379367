#include "flow/LevelTheme.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderSettings.h"

void LevelTheme::Fields(FieldVisitor& v) {
  Visit(v, "skyMaterial", skyMaterial);
  Visit(v, "fogColor", fogColor);
  Visit(v, "fogStart", fogStart);
  Visit(v, "fogEnd", fogEnd);
  Visit(v, "ambientLight", ambientLight);
  Visit(v, "sunColor", sunColor);
  Visit(v, "sunIntensity", sunIntensity);
  Visit(v, "sunRotation", sunRotation);
  Visit(v, "groundMaterial", groundMaterial);
  Visit(v, "music", music);
}

void LevelTheme::Apply(GameObject* level) const {
  // Another sound named as music would loop a bang; such a theme keeps what plays.
  if (IsMusic(music)) Audio::PlayMusic(music);
  if (!skyMaterial) return;
  RenderSettings::skybox = skyMaterial.get();
  RenderSettings::fogColor = fogColor;
  RenderSettings::fog = fogEnd > fogStart;
  RenderSettings::fogStartDistance = fogStart;
  RenderSettings::fogEndDistance = fogEnd;
  RenderSettings::ambientLight = ambientLight;
  // The ground's colour tints the ambient light from below.
  RenderSettings::groundColor = groundMaterial ? groundMaterial->color : Color{0.5f, 0.5f, 0.5f, 1.f};
  if (Light* sun = Light::main()) {
    sun->color = sunColor;
    sun->intensity = sunIntensity;
    sun->transform()->SetEulerAngles(sunRotation);
  }
  if (!level) return;
  const int ground = Layers::NameToLayer("Ground");
  if (ground < 0) return;
  for (Renderer* r : level->GetComponentsInChildren<Renderer>(true)) {
    if (r->gameObject()->layer != ground) continue;
    // The ground only receives shadows: everything stands on it and nothing below it
    // is seen, so its depth in the shadow map would shadow nothing. Left out, the map
    // is not filled with it every frame, and the pixels away from the real casters
    // skip the shadow look-up.
    r->castShadows = false;
    if (groundMaterial)
      for (AssetRef<Material>& m : r->materials) m = groundMaterial.get();
  }
}
