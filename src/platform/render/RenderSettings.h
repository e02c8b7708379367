// Scene-wide look: the sky behind everything, linear fog and ambient light. A level's
// theme writes them; they stay as they are across scene loads until written again.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"

class Material;

struct RenderSettings {
  // The sky material (shader "Sky"); without one the gradient colours below are drawn.
  static inline Ref<Material> skybox;
  static inline Color skyTopColor{0.32f, 0.55f, 0.86f, 1.f};
  static inline Color skyHorizonColor{0.78f, 0.86f, 0.93f, 1.f};
  static inline Color skyBottomColor{0.55f, 0.58f, 0.6f, 1.f};
  static inline bool fog = false;
  static inline Color fogColor{0.7f, 0.78f, 0.85f, 1.f};
  static inline float fogStartDistance = 20.f;
  static inline float fogEndDistance = 120.f;
  // Ambient light comes from a hemisphere: `ambientLight` from the sky straight above,
  // and from below what the ground (of `groundColor`) throws back of it; a face takes
  // the blend by how far it looks up (AmbientFacing), so undersides and sides in the
  // shade read softer and darker than tops.
  static inline Color ambientLight{0.38f, 0.4f, 0.45f, 1.f};
  static inline Color groundColor{0.46f, 0.55f, 0.4f, 1.f};

  // Back to the defaults above (tests, start-up).
  static void Reset();
  // 0 where fog has no effect, 1 where the fog colour covers everything, at a distance.
  static float FogAmount(float distance);
  // The ambient light from straight below: ambientLight thrown back by the ground.
  static Color AmbientBelow();
  // The ambient light on a face whose normal has this y (1 up, 0 level, -1 down).
  static Color AmbientFacing(float up);
};
