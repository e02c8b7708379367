/*
 * Moves an arrow along the screen edge towards an enemy out of view. SetTarget ties the indicator
 * to one enemy, whose death destroys it. Update works at two rates: at each interval it projects
 * the enemy and sets a goal position and angle, and in each frame it eases towards them.
 */
#include "hud/OffscreenEnemyIndicator.h"

#include <cmath>

#include "characters/VoxelColorCharacter.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/ShapePolygon.h"

void OffscreenEnemyIndicator::Fields(FieldVisitor& v) { Visit(v, "arrowIndicator", arrowIndicator); }

VoxelColorCharacter* OffscreenEnemyIndicator::Target() const { return _target.get(); }

void OffscreenEnemyIndicator::SetTarget(VoxelColorCharacter* enemy) {
  // The old enemy's listener goes first, or its death would destroy an indicator that now follows
  // another. An id of 0 means no listener.
  if (VoxelColorCharacter* old = _target.get(); old && _deathListener) old->OnDeath.RemoveListener(_deathListener);
  _deathListener = 0;
  _target = enemy;
  if (!enemy) return;
  // The listener holds a Ref and tests it when called, rather than keeping a bare this pointer.
  Ref<OffscreenEnemyIndicator> self(this);
  _deathListener = enemy->OnDeath.AddListener([self] {
    if (OffscreenEnemyIndicator* i = self.get()) i->OnTargetDeath();
  });
}

void OffscreenEnemyIndicator::OnTargetDeath() { Destroy(gameObject()); }

void OffscreenEnemyIndicator::OnDestroy() {
  if (VoxelColorCharacter* t = _target.get(); t && _deathListener) t->OnDeath.RemoveListener(_deathListener);
  _deathListener = 0;
}

void OffscreenEnemyIndicator::Start() {
  if (ShapePolygon* arrow = arrowIndicator.get()) arrow->gameObject()->SetActive(false);
  _mainCamera = Camera::main();
}

Vec3 OffscreenEnemyIndicator::OffscreenPoint(const Vec3& screen, float width, float height, float threshold) {
  if (screen.z >= 0.f) return screen;
  const Vec2 centre(width * 0.5f, height * 0.5f);
  // A point behind the camera projects mirrored through the screen centre.
  Vec2 d = centre - Vec2(screen);
  if (glm::length(d) < 1e-3f) d = Vec2(0.f, -1.f);  // straight behind: below the view
  // Stretched from the centre until it lies twice the threshold past the nearer edge
  // it heads for (m is the extent in half-screens; 1 is on the edge).
  const float m = std::max(std::fabs(d.x) / centre.x, std::fabs(d.y) / centre.y);
  const float k = 4.f * threshold / std::min(width, height);
  // On a 1000 by 500 screen with threshold 20, a point behind at (500, 300) gives d = (0, -50), m
  // = 0.2 and k = 0.16, so it lands at y = 250 - 290 = -40. The lower bound of 1 keeps a point
  // that is already farther out where it is.
  const Vec2 p = centre + d * std::max(1.f, (1.f + k) / m);
  return Vec3(p, screen.z);
}

float OffscreenEnemyIndicator::EdgeAngle(float cx, float cy, float width, float height) {
  // Measured from straight up, clockwise: the top centre gives 0, the right centre 90. Each axis
  // is scaled by its half-size, so the top right corner is 45 on any screen shape.
  return std::atan2(2.f * cx / width - 1.f, 2.f * cy / height - 1.f) * 57.2957763671875f;
}

void OffscreenEnemyIndicator::Update() {
  const float now = Time::unscaledTime();
  const float t = std::clamp(Time::unscaledDeltaTime() / updateInterval, 0.f, 1.f);
  Transform* tr = transform();
  tr->SetPosition(tr->position() + (_targetPos - tr->position()) * t);
  // Takes the shorter way round: from 170 to -170 the raw -340 becomes 20, not nearly a full turn
  // back.
  float d = std::fmod(_targetAngle - _currAngle, 360.f);
  if (d < 0.f) d += 360.f;
  if (d > 180.f) d -= 360.f;
  _currAngle += d * t;
  // Forward (sin a, cos a, 0) on the screen, right into the screen.
  tr->SetRotation(QuatFromEuler({-90.f - _currAngle, -90.f, 0.f}));

  if (now - _lastUpdate < updateInterval) return;
  _lastUpdate = now;
  VoxelColorCharacter* enemy = _target.get();
  Camera* cam = _mainCamera.get();
  if (!enemy || !cam) return;
  const float W = float(Screen::width()), H = float(Screen::height()), T = offscreenEnemyThreshold;
  const Vec3 p = OffscreenPoint(cam->WorldToScreenPoint(enemy->GetArmatureOrigin()), W, H, T);
  const float cx = std::clamp(p.x, 0.f, W), cy = std::clamp(p.y, 0.f, H);
  _targetAngle = EdgeAngle(cx, cy, W, H);
  if (ShapePolygon* arrow = arrowIndicator.get())
    arrow->gameObject()->SetActive(p.x <= -T || p.y <= -T || p.x >= W + T || p.y >= H + T);
  if (Camera* ui = uiCamera.get()) _targetPos = ui->ScreenToWorldPoint({cx, cy, 10.f});
}
