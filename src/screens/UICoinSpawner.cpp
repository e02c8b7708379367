/*
 * Go() queues one delayed SpawnOne() per coin. Each call places a marker at a random burst point,
 * tweens it to the wallet and instantiates a coin that follows it, so the marker alone sets the
 * coin's route.
 */
#include "screens/UICoinSpawner.h"

#include "platform/render/Camera.h"
#include "platform/core/Random.h"
#include "platform/tween/Tween.h"
#include "screens/UICoin.h"

void UICoinSpawner::Fields(FieldVisitor& v) {
  Visit(v, "coinPrefab", coinPrefab);
  Visit(v, "amount", amount);
  Visit(v, "delayBetweenSpawns", delayBetweenSpawns);
  Visit(v, "radius", radius);
  Visit(v, "target", target);
}

void UICoinSpawner::Go() {
  // Coin i waits i times the delay: at 0.05 the first leaves at once and the fifth after 0.2 s.
  for (int i = 0; i < amount; ++i)
    Tween::Delay(this, delayBetweenSpawns * float(i), Clock::Unscaled, [this] { SpawnOne(); });
}

void UICoinSpawner::SpawnOne() {
  const float angle = float(Random::Range(0, 360));
  const Quat rotation = QuatFromEuler({0.f, 0.f, angle});

  Vec3 origin{0.f};
  if (GameObject* cam = GameObject::FindWithTag("UICamera")) origin = cam->transform()->position();
  const Vec2 disc = Random::insideUnitCircle() * (2.5f * radius);
  GameObject* marker = GameObject::Create("CoinMarker");
  marker->transform()->SetPosition({origin.x + disc.x, origin.y + disc.y, transform()->position().z});
  marker->transform()->SetParent(transform(), true);
  if (Transform* t = target.get()) {
    const float r1 = Random::Range(0.1f, 0.3f);
    const float r2 = Random::Range(0.f, 0.2f);
    // The marker rests 0.4 to 0.6 s at the burst point, which gives the coin time to spring out,
    // then travels for 0.6 to 0.8 s.
    Tween::Move(marker->transform(), t->position(), 0.5f + r1).SetDelay(0.4f + r2);
  }

  const UICoin* prefab = coinPrefab.get();
  if (!prefab) return;
  UICoin* coin = Instantiate(prefab, transform()->position(), rotation);
  coin->target = marker->transform();
  coin->targetScale = 0.22f;
}
