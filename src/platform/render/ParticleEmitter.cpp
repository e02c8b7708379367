#include "platform/render/ParticleEmitter.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

void ParticleEmitter::Fields(FieldVisitor& v) {
  Visit(v, "emitting", emitting);
  Visit(v, "rateOverTime", rateOverTime);
  Visit(v, "burstOnEnable", burstOnEnable);
  Visit(v, "maxParticles", maxParticles);
  Visit(v, "lifetime", lifetime);
  Visit(v, "lifetimeRandomness", lifetimeRandomness);
  Visit(v, "startSpeed", startSpeed);
  Visit(v, "startVelocity", startVelocity);
  Visit(v, "shapeRadius", shapeRadius);
  Visit(v, "gravity", gravity);
  Visit(v, "drag", drag);
  Visit(v, "startSize", startSize);
  Visit(v, "endSize", endSize);
  Visit(v, "startColor", startColor);
  Visit(v, "endColor", endColor);
  Renderer::Fields(v);
}

void ParticleEmitter::OnEnable() {
  _emitDebt = 0.f;
  if (burstOnEnable > 0) Emit(burstOnEnable);
}

void ParticleEmitter::Emit(int count) {
  const Vec3 origin = transform()->position();
  for (int i = 0; i < count && int(_particles.size()) < maxParticles; ++i) {
    const Vec3 dir = CosmeticRandom::onUnitSphere();
    Particle p;
    p.position = origin + CosmeticRandom::insideUnitSphere() * shapeRadius;
    p.velocity = dir * startSpeed + startVelocity;
    p.age = 0.f;
    p.lifetime = std::max(1e-3f, lifetime * (1.f + CosmeticRandom::Range(-lifetimeRandomness, lifetimeRandomness)));
    _particles.push_back(p);
  }
}

void ParticleEmitter::Update() {
  const float dt = Time::deltaTime();
  if (emitting && rateOverTime > 0.f) {
    _emitDebt += rateOverTime * dt;
    const int n = int(_emitDebt);
    _emitDebt -= float(n);
    Emit(n);
  }
  const float keep = std::max(0.f, 1.f - drag * dt);
  size_t w = 0;
  for (size_t i = 0; i < _particles.size(); ++i) {
    Particle p = _particles[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity.y -= gravity * dt;
    p.velocity *= keep;
    p.position += p.velocity * dt;
    _particles[w++] = p;
  }
  _particles.resize(w);
}

float ParticleEmitter::SizeAt(const Particle& p) const {
  return Mathf::Lerp(startSize, endSize, p.age / p.lifetime);
}

Color ParticleEmitter::ColorAt(const Particle& p) const { return Color::Lerp(startColor, endColor, p.age / p.lifetime); }
