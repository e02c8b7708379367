#include "platform/render/ParticleEmitter.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

void ParticleEmitter::Fields(FieldVisitor& v) {
  Visit(v, "emitting", emitting);
  Visit(v, "rateOverTime", rateOverTime);
  Visit(v, "burstOnEnable", burstOnEnable);
  Visit(v, "maxParticles", maxParticles);
  Visit(v, "lifetime", lifetime);
  Visit(v, "lifetimeRandomness", lifetimeRandomness);
  Visit(v, "startSpeed", startSpeed);
  Visit(v, "startVelocity", startVelocity);
  Visit(v, "shape", shape);
  Visit(v, "shapeRadius", shapeRadius);
  Visit(v, "gravity", gravity);
  Visit(v, "drag", drag);
  Visit(v, "startSize", startSize);
  Visit(v, "endSize", endSize);
  Visit(v, "startColor", startColor);
  Visit(v, "endColor", endColor);
  Visit(v, "sortingOrder", sortingOrder);
  Renderer::Fields(v);
}

void ParticleEmitter::OnEnable() {
  _emitDebt = 0.f;
  if (burstOnEnable > 0) Emit(burstOnEnable);
}

namespace {
// The view a ring faces: the main camera's, or, when that is a flat interface view,
// the last perspective camera's (the slow-motion camera while it rides a missile).
Quat ViewRotation() {
  Camera* cam = Camera::main();
  if (!cam || cam->orthographic)
    for (Camera* c : Camera::allCameras())
      if (!c->orthographic) cam = c;
  // With no perspective camera the loop changes nothing: a flat main camera still gives its
  // rotation, and no main camera leaves the ring in the world's XY plane.
  return cam ? cam->transform()->rotation() : kIdentityQuat;
}

// Alpha comes from `c` alone, so a tint cannot change how a particle fades.
Color Tinted(const Color& c, const Color& tint) { return Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a); }
}  // namespace

void ParticleEmitter::Emit(int count, const Color& tint) {
  const Vec3 origin = transform()->position();
  const Color start = Tinted(startColor, tint), end = Tinted(endColor, tint);
  Quat view = kIdentityQuat;
  // Update often calls with a count of 0; the camera search is skipped then.
  if (shape == EmitterShape::Ring && count > 0) view = ViewRotation();
  // With 995 of 1000 alive, a count of 20 adds 5. A ring still spaces them for 20, so only about a
  // quarter of the circle appears.
  for (int i = 0; i < count && int(_particles.size()) < maxParticles; ++i) {
    Particle p;
    if (shape == EmitterShape::Ring) {
      // Evenly round the circle, each a little off its place so the ring is not a stencil.
      const float a = (float(i) + CosmeticRandom::Range(-0.3f, 0.3f)) * (2.f * Mathf::PI / float(count));
      const Vec3 dir = view * Vec3(std::cos(a), std::sin(a), 0.f);
      p.position = origin + dir * shapeRadius;
      p.velocity = dir * startSpeed + startVelocity;
    } else {
      const Vec3 dir = CosmeticRandom::onUnitSphere();
      p.position = origin + CosmeticRandom::insideUnitSphere() * shapeRadius;
      p.velocity = dir * startSpeed + startVelocity;
    }
    p.age = 0.f;
    // The floor keeps the divisions by lifetime in SizeAt and ColorAt valid.
    p.lifetime = std::max(1e-3f, lifetime * (1.f + CosmeticRandom::Range(-lifetimeRandomness, lifetimeRandomness)));
    p.startColor = start;
    p.endColor = end;
    _particles.push_back(p);
  }
}

void ParticleEmitter::Update() {
  const float dt = Time::deltaTime();
  if (emitting && rateOverTime > 0.f) {
    // At 30 a second and 1/60 s frames the debt grows by 0.5, releasing one particle every second
    // frame. Whole particles are taken off even when the cap refuses them, so no backlog builds
    // up.
    _emitDebt += rateOverTime * dt;
    const int n = int(_emitDebt);
    _emitDebt -= float(n);
    Emit(n);
  }
  // Without the floor, drag * dt above 1 would reverse the velocity.
  const float keep = std::max(0.f, 1.f - drag * dt);
  size_t w = 0;
  for (size_t i = 0; i < _particles.size(); ++i) {
    Particle p = _particles[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity.y -= gravity * dt;
    p.velocity *= keep;
    p.position += p.velocity * dt;
    // `w` never passes `i`, so survivors move down in place and keep their order.
    _particles[w++] = p;
  }
  _particles.resize(w);
}

float ParticleEmitter::SizeAt(const Particle& p) const {
  return Mathf::Lerp(startSize, endSize, p.age / p.lifetime);
}

Color ParticleEmitter::ColorAt(const Particle& p) const {
  return Color::Lerp(p.startColor, p.endColor, p.age / p.lifetime);
}
