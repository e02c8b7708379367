// Position, rotation and scale in a parent-child hierarchy. The world pose is cached
// and recomputed lazily after a change anywhere above.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

enum class Space { World, Self };

class Transform final : public Component {
  CS_OBJECT(Transform)

 public:
  void Fields(FieldVisitor& v) override;

  // Local pose (relative to the parent).
  const Vec3& localPosition() const { return _localPosition; }
  const Quat& localRotation() const { return _localRotation; }
  const Vec3& localScale() const { return _localScale; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return EulerFromQuat(_localRotation); }
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(QuatFromEuler(e)); }

  // World pose.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  void SetEulerAngles(const Vec3& e) { SetRotation(QuatFromEuler(e)); }
  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;
  void SetForward(const Vec3& f) { SetRotation(QuatLookRotation(f, Vector3::up)); }

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const;  // rotation only
  Vec3 InverseTransformDirection(const Vec3& d) const;
  Vec3 TransformVector(const Vec3& v) const;  // rotation and scale

  void Translate(const Vec3& delta, Space relativeTo = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space relativeTo = Space::Self);
  void LookAt(const Vec3& worldPosition, const Vec3& worldUp = Vector3::up);
  void LookAt(const Transform& target, const Vec3& worldUp = Vector3::up) { LookAt(target.position(), worldUp); }

  // Hierarchy.
  Transform* parent() const { return _parent; }
  // worldPositionStays keeps the world pose; otherwise the local pose is kept.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return int(_children.size()); }
  Transform* GetChild(int i) const { return i >= 0 && i < childCount() ? _children[size_t(i)] : nullptr; }
  const std::vector<Transform*>& children() const { return _children; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  Transform* root() const;
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too
  // Finds a descendant by a slash-separated path of names ("Armature/Hips").
  Transform* Find(const std::string& path) const;
  // Depth-first search of the whole subtree for a name.
  Transform* FindDeep(const std::string& name) const;
  // The path from `ancestor` down to this transform ("" for the ancestor itself).
  std::string PathFrom(const Transform* ancestor) const;

  // Grows whenever this transform's world pose may have changed (its own or an
  // ancestor's change); systems that mirror transforms compare it with what they saw.
  uint64_t changeStamp() const { return _changeStamp; }

 private:
  friend class GameObject;
  friend class Engine;
  void MarkDirty();

  Vec3 _localPosition{0.f};
  Quat _localRotation{1.f, 0.f, 0.f, 0.f};
  Vec3 _localScale{1.f};
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  mutable Mat4 _world{1.f};
  mutable bool _worldDirty = true;
  uint64_t _changeStamp = 1;
};
