/*
 * Blends a sprite's colour between neighbouring stops: Update moves the time and the index on, and
 * Step turns them into a colour.
 */
#include "hud/BulletUIRainbow.h"

#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"

void BulletUIRainbow::OnEnable() {
  if (_running) return;
  _spriteRenderer = gameObject()->GetComponent<SpriteRenderer>();
  _running = true;
  _t = 0.f;
  Step();  // the first colour shows at once
}

void BulletUIRainbow::Update() {
  if (!_running) return;
  _t += Time::deltaTime();
  const int stops = int(_rainbowColors.size());
  // Two stops are needed for a modulus above 0, and a positive animSpeed for the loop to end.
  if (stops >= 2 && animSpeed > 0.f) {
    // A long frame can pass several stops: 0.7 s at 0.3 s each moves two on and keeps 0.1 s, a
    // third of the next blend.
    while (_t >= animSpeed) {
      _t -= animSpeed;
      _rainbowAnimIndex = (_rainbowAnimIndex + 1) % (stops - 1);
    }
  }
  Step();
}

void BulletUIRainbow::Step() {
  SpriteRenderer* sprite = _spriteRenderer.get();
  const size_t stops = _rainbowColors.size();
  if (!sprite || stops == 0) return;
  if (stops == 1) {
    sprite->color = _rainbowColors[0];
    return;
  }
  // An index authored or left past the list (a shorter list after a reload) starts over.
  if (size_t(_rainbowAnimIndex) + 1 >= stops) _rainbowAnimIndex = 0;
  const Color& a = _rainbowColors[size_t(_rainbowAnimIndex)];
  const Color& b = _rainbowColors[size_t(_rainbowAnimIndex) + 1];
  const float f = animSpeed > 0.f ? std::clamp(_t / animSpeed, 0.f, 1.f) : 1.f;
  sprite->color = Color(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f);
}
