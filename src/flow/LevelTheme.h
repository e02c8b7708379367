// A level's look and sound: the sky drawn behind the scene, the fog, the sun and the
// ambient light, the material its ground is drawn with, and the music loop it plays. Themes are authored under
// assets/themes; a level names one (or plays under the index's default theme).
#pragma once

#include "platform/audio/Synth.h"
#include "platform/core/Asset.h"

class GameObject;
class Material;

class LevelTheme final : public Asset {
  CS_OBJECT(LevelTheme)

 public:
  AssetRef<Material> skyMaterial;
  Color fogColor{0.7f, 0.78f, 0.85f, 1.f};
  // Distances from the camera where the fog begins and where it covers everything;
  // kept beyond the play area, so that far enemies keep their colours.
  float fogStart = 70.f;
  float fogEnd = 260.f;
  Color ambientLight{0.38f, 0.4f, 0.45f, 1.f};
  Color sunColor{1.f, 1.f, 1.f, 1.f};
  float sunIntensity = 1.1f;
  // The sun's rotation in degrees: x is its height above the horizon, y its heading.
  Vec3 sunRotation{50.f, -30.f, 0.f};
  // Drawn on every renderer of the level on the Ground layer; none keeps the level's own.
  AssetRef<Material> groundMaterial;
  // One of the music sounds (MusicMeadow, MusicDesert, MusicSnow, MusicDusk); a level
  // of the theme plays it from the moment it loads, title included.
  SoundEffect music = SoundEffect::MusicMeadow;

  void Fields(FieldVisitor& v) override;
  // Writes the scene-wide look (sky, fog, ambient light), turns and colours the
  // scene's main light, paints the ground under `level` and starts the music. A theme
  // without a sky changes nothing but the music: the look stays as it was.
  void Apply(GameObject* level) const;
};
