/*
 * Keeps the local position, rotation and scale as the stored state and derives the world pose from
 * them through the parent chain. Setters write a local value and call MarkDirty, which flags and
 * stamps the whole subtree; localToWorldMatrix rebuilds a matrix when it is next read. World
 * setters convert into the parent's space and then use the local setters. A clean transform must
 * have clean ancestors, so code that writes a local field or _parent directly has to call
 * MarkDirty.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {
uint64_t g_changeCounter = 1;
}

// The visitor works on copies, which are taken back whether or not it changed them. Even a visitor
// that just reads therefore gives the subtree new stamps.
void Transform::Fields(FieldVisitor& v) {
  Vec3 p = _localPosition;
  Quat r = _localRotation;
  Vec3 s = _localScale;
  Visit(v, "position", p);
  Visit(v, "rotation", r);
  Visit(v, "scale", s);
  _localPosition = p;
  _localRotation = r;
  _localScale = s;
  MarkDirty();
}

void Transform::MarkDirty() {
  // The counter is shared by all transforms, so a new stamp is larger than those handed out before
  // and a reader needs to remember just one number per transform.
  _changeStamp = ++g_changeCounter;
  if (_worldDirty) {
    // Descendants of a dirty transform are dirty already; still stamp them.
    for (Transform* c : _children) c->MarkDirty();
    return;
  }
  _worldDirty = true;
  for (Transform* c : _children) c->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
  _localPosition = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
  _localRotation = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  _localScale = s;
  MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
  if (_worldDirty) {
    // The product applies from right to left: scale, then rotation, then translation. Asking the
    // parent for its matrix cleans the ancestors before this flag is cleared.
    Mat4 local = glm::translate(Mat4(1.f), _localPosition) * glm::mat4_cast(_localRotation) *
                 glm::scale(Mat4(1.f), _localScale);
    _world = _parent ? _parent->localToWorldMatrix() * local : local;
    _worldDirty = false;
  }
  return _world;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

Quat Transform::rotation() const {
  // Composed from the quaternions rather than taken from the matrix, where scale is mixed in with
  // the rotation.
  return _parent ? glm::normalize(_parent->rotation() * _localRotation) : _localRotation;
}

Vec3 Transform::lossyScale() const { return _parent ? _parent->lossyScale() * _localScale : _localScale; }

void Transform::SetPosition(const Vec3& p) { SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p); }

void Transform::SetRotation(const Quat& q) {
  SetLocalRotation(_parent ? glm::inverse(_parent->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetRotation(q);
  SetPosition(p);
}

Vec3 Transform::forward() const { return rotation() * Vector3::forward; }
Vec3 Transform::right() const { return rotation() * Vector3::right; }
Vec3 Transform::up() const { return rotation() * Vector3::up; }

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1.f)); }
Vec3 Transform::TransformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
Vec3 Transform::TransformVector(const Vec3& v) const { return glm::mat3(localToWorldMatrix()) * v; }

void Transform::Translate(const Vec3& delta, Space relativeTo) {
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vec3& euler, Space relativeTo) {
  const Quat q = QuatFromEuler(euler);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (relativeTo == Space::Self)
    SetLocalRotation(_localRotation * q);
  else
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  const Vec3 d = target - position();
  if (glm::length(d) < Mathf::Epsilon) return;
  SetRotation(QuatLookRotation(d, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == _parent) return;
  GameObject* go = gameObject();
  // IsChildOf is true for the transform itself, so this also refuses making it its own parent.
  if (newParent && newParent->IsChildOf(this)) {
    Log::Error("Transform.SetParent: '" + go->name + "' cannot become a child of its own descendant '" +
               newParent->gameObject()->name + "'");
    return;
  }
  if (newParent && newParent->gameObject()->isPrototype() != go->isPrototype()) {
    Log::Error("Transform.SetParent: '" + go->name + "' and '" + newParent->gameObject()->name +
               "' are not both templates or both live objects");
    return;
  }
  const bool wasActive = go->activeInHierarchy();
  // The world pose has to be read before _parent changes, because these calls walk the parent
  // chain.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();
  if (_parent) {
    auto& sib = _parent->_children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  _parent = newParent;
  if (_parent) _parent->_children.push_back(this);
  if (worldPositionStays) {
    // The local scale is the old world scale divided by the new parent's: 6 under a parent of 2
    // becomes 3. On an axis where the parent's scale is 0 the world value is kept, which avoids
    // dividing by zero.
    const Vec3 ps = _parent ? _parent->lossyScale() : Vec3(1.f);
    _localScale = Vec3(ps.x != 0.f ? ws.x / ps.x : ws.x, ps.y != 0.f ? ws.y / ps.y : ws.y,
                       ps.z != 0.f ? ws.z / ps.z : ws.z);
    MarkDirty();
    SetRotation(wr);
    SetPosition(wp);
  } else {
    MarkDirty();
  }
  // The engine is told just when the move changed the active state. Prototypes return here, so
  // moving a template does not activate or deactivate it.
  if (go->isPrototype() || !Engine::HasCurrent()) return;
  const bool isActive = go->activeInHierarchy();
  if (wasActive && !isActive) Engine::Current().DeactivateTree(go);
  if (!wasActive && isActive) Engine::Current().ActivateTree(go);
}

int Transform::GetSiblingIndex() const {
  if (!_parent) return 0;
  const auto& s = _parent->_children;
  return int(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!_parent) return;
  auto& s = _parent->_children;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // The index counts positions with this transform already taken out: in A, B, C, moving A to 1
  // gives B, A, C. Too large an index puts it last.
  index = std::clamp(index, 0, int(s.size()));
  s.insert(s.begin() + index, this);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->_parent) t = t->_parent;
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->_parent)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    // Empty parts are skipped, so "/a//b" equals "a/b" and "" finds this transform. The first
    // child with a matching name is taken, without going back to try a namesake.
    if (!part.empty()) {
      const Transform* next = nullptr;
      for (Transform* c : cur->_children)
        if (c->gameObject()->name == part) {
          next = c;
          break;
        }
      if (!next) return nullptr;
      cur = next;
    }
    start = end + 1;
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::FindDeep(const std::string& n) const {
  for (Transform* c : _children) {
    if (c->gameObject()->name == n) return c;
    if (Transform* t = c->FindDeep(n)) return t;
  }
  return nullptr;
}

std::string Transform::PathFrom(const Transform* ancestor) const {
  std::string path;
  // With a null ancestor, or one that is not above this transform, the path starts at the topmost
  // object.
  for (const Transform* t = this; t && t != ancestor; t = t->_parent)
    path = path.empty() ? t->gameObject()->name : t->gameObject()->name + "/" + path;
  return path;
}
