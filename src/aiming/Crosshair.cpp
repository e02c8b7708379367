/*
 * Keeps three look objects of which at most one is active: a state change switches all of them
 * off, then turns on the one that matches, and a look left unassigned simply shows nothing.
 */
#include "aiming/Crosshair.h"

void Crosshair::Fields(FieldVisitor& v) {
  Visit(v, "normal", normal);
  Visit(v, "noHit", noHit);
  Visit(v, "hit", hit);
}

void Crosshair::Start() {
  for (GameObject* g : {noHit.get(), hit.get(), normal.get()})
    if (g) g->SetActive(false);
  UpdateLooks();
}

void Crosshair::SetState(CrossHairStates newState) {
  if (newState == _state) return;
  _state = newState;
  UpdateLooks();
}

void Crosshair::UpdateLooks() {
  for (GameObject* g : {normal.get(), noHit.get(), hit.get()})
    if (g) g->SetActive(false);
  GameObject* look = _state == CrossHairStates::Normal  ? normal.get()
                     : _state == CrossHairStates::NoHit ? noHit.get()
                                                        : hit.get();
  if (look) look->SetActive(true);
}
