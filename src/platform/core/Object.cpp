/*
 * Issues and checks the handles behind object references. Constructing an Object takes a slot,
 * reusing a freed one if there is one, and destroying it empties the slot and raises its
 * generation. If slot 5 was issued as {5, 1}, its next user gets {5, 2}, and the old handle
 * resolves to null.
 */
#include "platform/core/Object.h"

#include <cassert>

namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used: it is the null handle
  std::vector<uint32_t> freeList;
  size_t live = 0;
};
Table& table() {
  // Built on first use, so objects constructed during static initialisation can already register.
  static Table t;
  return t;
}
}  // namespace

Object::Object() : _handle(ObjectRegistry::Register(this)) {}
// The base destructor runs after those of derived classes, so the handle still resolves while they
// run.
Object::~Object() { ObjectRegistry::Retire(_handle); }

ObjectHandle ObjectRegistry::Register(Object* o) {
  Table& t = table();
  uint32_t index;
  if (!t.freeList.empty()) {
    index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    index = uint32_t(t.slots.size());
    t.slots.push_back(Slot{});
  }
  t.slots[index].object = o;
  ++t.live;
  return {index, t.slots[index].generation};
}

void ObjectRegistry::Retire(ObjectHandle h) {
  Table& t = table();
  if (h.index == 0 || h.index >= t.slots.size()) return;
  Slot& s = t.slots[h.index];
  // A mismatch would mean the slot was already retired, and retiring it again would list it as
  // free twice.
  assert(s.generation == h.generation);
  s.object = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;  // zero stays reserved for "never issued"
  t.freeList.push_back(h.index);
  --t.live;
}

Object* ObjectRegistry::Resolve(ObjectHandle h) {
  Table& t = table();
  if (h.index == 0 || h.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[h.index];
  return s.generation == h.generation ? s.object : nullptr;
}

size_t ObjectRegistry::LiveCount() { return table().live; }
