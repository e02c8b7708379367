// The missile widget: the current and the next missile as icons tinted with the
// gun's colours (a rainbow missile shows the rainbow icon in white), and the swap
// button. A press raises the swap channel, which scene data wires to the gun's swap.
// On the second level a hint for the swap appears after the first shot while the
// swap arrow is offered and the two missiles differ in colour, until the player swaps
// once.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/EventChannel.h"

class Collider;
class PlayerGun;

class MissileUI : public Behaviour {
  CS_OBJECT(MissileUI)

 public:
  AssetRef<EventChannel> SwitchBulletEvent;  // raised on every press
  AssetRef<Sprite> normalBulletSprite;
  AssetRef<Sprite> rainbowBulletSprite;
  Ref<SpriteRenderer> currentBulletSprite;
  Ref<SpriteRenderer> nextBulletSprite;
  Ref<GameObject> switchArrow;  // hidden at start; scene wiring shows it
  Ref<GameObject> content;      // while it is off the widget cannot be pressed
  Ref<GameObject> tutorial;     // the swap hint

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  // The press handler (wired to the widget's press area).
  void SwitchBullet();
  // Tints the next-missile icon with the gun's next colour.
  void UpdateState();

  // Run-time state, not authored.
  bool hasSwitched() const { return _hasSwitched; }

 private:
  void ShowIcon(SpriteRenderer* icon, const Color& color);
  void SetIconsShown(bool shown);

  Ref<PlayerGun> _playerGun;
  Ref<Collider> _collider;
  bool _hasSwitched = false;
  bool _arrowHeldBack = false;  // the arrow hidden for two missiles of one colour
  float _lastCheckTime = -1.f;
};
