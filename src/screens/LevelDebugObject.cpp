#include "screens/LevelDebugObject.h"

#include "flow/GameManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/AppInfo.h"

void LevelDebugObject::Start() {
  // Only an authoring tool in debug mode shows the markers; this build is never one.
  const GameManager* gm = GameManager::Existing();
  if (Application::isEditor && gm && gm->DebugMode) return;
  for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true)) r->SetEnabled(false);
}
