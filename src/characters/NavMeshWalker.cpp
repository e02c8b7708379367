/*
 * Gives the agent the position the goal has at Start, so later moves of the goal are not followed,
 * and does nothing when either is missing.
 */
#include "characters/NavMeshWalker.h"

#include "platform/core/GameObject.h"
#include "platform/nav/NavMeshAgent.h"

void NavMeshWalker::Start() {
  auto* agent = GetComponent<NavMeshAgent>();
  if (agent && goal) agent->SetDestination(goal->position());
}
