// Camera-facing particles for bursts, smoke and sparkles. Emit(n) releases a burst;
// `rateOverTime` emits continuously while `emitting`. Particles start inside a sphere
// of `shapeRadius` around the object, fly off at `startSpeed` (outwards, plus
// `startVelocity`), fall with `gravity`, and blend from the start to the end size and
// colour over `lifetime` seconds of scaled time. A `Ring` emitter starts them on a
// circle facing the view and sends them straight outwards, an expanding ring on
// screen whatever the emitter's pose. Each particle keeps the colours it was emitted
// with, so an emitter tinted for one burst (Emit's tint) never recolours the particles
// of the one before. Random numbers come from the cosmetic stream (CosmeticRandom::),
// so particles never change the game's draws. An emitter with no live particle draws
// nothing and its update is an empty loop.
#pragma once

#include <vector>

#include "platform/render/Renderer.h"

enum class EmitterShape { Sphere, Ring };
template <>
struct EnumNames<EmitterShape> {
  static constexpr const char* names[] = {"Sphere", "Ring"};
};

class ParticleEmitter : public Renderer {
  CS_OBJECT(ParticleEmitter)

 public:
  bool emitting = true;
  float rateOverTime = 0.f;  // particles a second
  int burstOnEnable = 0;     // particles released when enabled
  int maxParticles = 1000;
  float lifetime = 1.f;
  float lifetimeRandomness = 0.2f;  // fraction by which each lifetime varies
  float startSpeed = 2.f;
  Vec3 startVelocity{0.f};
  EmitterShape shape = EmitterShape::Sphere;
  float shapeRadius = 0.1f;
  float gravity = 0.f;  // units/s^2 downward
  float drag = 0.f;     // fraction of velocity lost a second
  float startSize = 0.2f;
  float endSize = 0.05f;
  Color startColor = Color::White();
  Color endColor{1.f, 1.f, 1.f, 0.f};
  // Where the particles sort among the camera's blended things, as a shape's or a
  // text's `sortingOrder` does. Interface bursts set it above the panel they burst
  // from, else the panel is drawn over them.
  int sortingOrder = 0;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;
  // Releases `count` particles (up to maxParticles alive); their colours are the
  // emitter's start and end colours with the red, green and blue multiplied by `tint`.
  void Emit(int count, const Color& tint = Color::White());
  void Clear() { _particles.clear(); }

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age;
    float lifetime;
    Color startColor;
    Color endColor;
  };
  const std::vector<Particle>& particles() const { return _particles; }
  int particleCount() const { return int(_particles.size()); }
  float SizeAt(const Particle& p) const;
  Color ColorAt(const Particle& p) const;

 private:
  float _emitDebt = 0.f;
  std::vector<Particle> _particles;
};
