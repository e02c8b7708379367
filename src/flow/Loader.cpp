#include "flow/Loader.h"

#include "platform/services/AppInfo.h"
#include "platform/services/PublisherSdk.h"

void Loader::Awake() {
  _timedOut = false;
  _startTime = Time::time();
  Application::SetTargetFrameRate(60);
  // The game scene's file is read now, while the loader shows, so that the frame that
  // opens the game only makes its objects (reading it takes a few milliseconds).
  SceneManager::PrepareScene(kGameScene);
  if (PublisherSdk::Get().IsInitialized()) {
    SceneManager::LoadScene(kGameScene);
    return;
  }
  Ref<Loader> self(this);
  _subscription = PublisherSdk::Get().SubscribeInitialized([self] {
    if (Loader* l = self.get()) l->OnSdkInitialized();
  });
}

void Loader::Update() {
  if (_timedOut) return;
  if (Time::time() - _startTime > kTimeout) {
    _timedOut = true;
    PublisherSdk::Get().InitializeAnalytics();
    SceneManager::LoadScene(kGameScene);
  }
}

void Loader::OnSdkInitialized() { SceneManager::LoadScene(kGameScene); }

void Loader::OnDisable() {
  if (_subscription) PublisherSdk::Get().UnsubscribeInitialized(_subscription);
  _subscription = 0;
}
