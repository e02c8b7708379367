/*
 * Turns a live object into JSON text by running its own Fields visit against a JsonFieldWriter.
 * DumpFieldsJson picks the shape by dynamic type; a GameObject goes to DumpObject, which recurses
 * through child transforms and hands its components to DumpComponent. The tree is built as Json
 * values first and made into text once, at the end.
 */
#include "platform/data/FieldDump.h"

#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/data/JsonFields.h"

namespace {
Json DumpComponent(Component* c) {
  Json out{{"type", c->TypeName()}};
  if (c->IsBehaviour()) out["enabled"] = static_cast<Behaviour*>(c)->enabled();
  Json fields = Json::object();
  JsonFieldWriter w(fields);
  // The writer points at `fields`, so the visit has to finish before `fields` is moved away.
  c->Fields(w);
  out["fields"] = std::move(fields);
  return out;
}

Json DumpObject(GameObject* g, int depth) {
  Json out{{"name", g->name}, {"tag", g->tag}, {"active", g->activeSelf()}};
  const std::string& layer = Layers::LayerToName(g->layer);
  out["layer"] = layer.empty() ? Json(g->layer) : Json(layer);
  Json t = Json::object();
  JsonFieldWriter tw(t);
  g->transform()->Fields(tw);
  out["transform"] = std::move(t);
  Json comps = Json::array();
  for (auto& c : g->components())
    if (c.get() != g->transform()) comps.push_back(DumpComponent(c.get()));
  out["components"] = std::move(comps);
  Json children = Json::array();
  // The tree depth of live objects is bounded only by what code builds; stop well
  // before the stack would mind.
  if (depth < 256)
    for (Transform* child : g->transform()->children()) children.push_back(DumpObject(child->gameObject(), depth + 1));
  out["children"] = std::move(children);
  return out;
}
}  // namespace

std::string DumpFieldsJson(Object* object, int indent) {
  Json out;
  if (!object) {
    out = nullptr;
  } else if (auto* g = dynamic_cast<GameObject*>(object)) {
    out = DumpObject(g, 0);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    out = DumpComponent(c);
  } else if (auto* a = dynamic_cast<Asset*>(object)) {
    // The hook runs before the visit, so that whatever it updates is what gets written.
    a->OnBeforeSerialize();
    Json fields = Json::object();
    JsonFieldWriter w(fields);
    a->Fields(w);
    out = Json{{"type", a->TypeName()}, {"fields", std::move(fields)}};
  } else {
    out = Json{{"type", object->TypeName()}, {"name", object->name}};
  }
  // Invalid UTF-8 in a string becomes U+FFFD; with the default handler, dump would throw.
  return out.dump(indent, ' ', false, Json::error_handler_t::replace);
}
