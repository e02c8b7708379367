// Props as an enemy sees them. The prop subsystem sits above the characters, so an
// enemy that walks into a prop knows it through these two bases, which the props'
// own components (Destructible, Throwable) implement: a prop it tramples, and a prop
// it picks up, throws or drops.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class GameObject;

class TramplableProp : public Behaviour {
 public:
  static constexpr const char* StaticTypeName() { return "TramplableProp"; }
  virtual bool IsDestroyed() const = 0;
  // The animation trigger an enemy plays when it walks into the prop.
  virtual const std::string& EnemyAnimationTrigger() const = 0;
  // Breaks the prop where it stands, without a blast, from the point `from` of the
  // trampler (its feet): the break centres where the trampler meets the prop.
  virtual void Trample(const Vec3& from) = 0;
};

class HoldableProp : public Behaviour {
 public:
  static constexpr const char* StaticTypeName() { return "HoldableProp"; }
  virtual bool IsDestroyed() const = 0;
  virtual bool IsPickedUp() const = 0;
  virtual bool IsThrown() const = 0;
  // Set at the first pick-up and never cleared.
  virtual bool WasEverPickedUp() const = 0;
  virtual void PickUp(GameObject* newParent) = 0;
  virtual void Throw() = 0;
  virtual void Drop() = 0;
};
