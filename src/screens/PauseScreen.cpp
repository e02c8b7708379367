#include "screens/PauseScreen.h"

#include <cmath>
#include <string>

#include "common/ColorSymbol.h"
#include "flow/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/TextLabel.h"
#include "platform/services/PointerPresses.h"
#include "platform/services/SoundSettings.h"

void PauseScreen::Fields(FieldVisitor& v) {
  Visit(v, "panel", panel);
  Visit(v, "soundLabel", soundLabel);
  Visit(v, "symbolsLabel", symbolsLabel);
  Visit(v, "musicLabel", musicLabel);
  Visit(v, "musicVolumeLabel", musicVolumeLabel);
}

void PauseScreen::Start() {
  if (GameObject* p = panel.get()) p->SetActive(false);
  RefreshLabels();
}

void PauseScreen::Update() {
  // Read once and tested in exclusive branches, so one press cannot pause and resume in the same
  // frame. Losing the focus only pauses; getting it back does not resume.
  const bool escape = Input::GetKeyDown(Key::Escape);
  if (_paused) {
    if (escape) Resume();
  } else if (escape || Input::FocusLost()) {
    Pause();
  }
}

void PauseScreen::OnDestroy() {
  // A scene change never leaves the game stopped or the presses held by this screen.
  if (!_paused || !Engine::HasCurrent()) return;
  Time::SetPaused(false);
  if (PointerPresses* presses = PointerPresses::current(); presses && presses->modal() == (panel ? panel.get() : gameObject()))
    presses->SetModal(nullptr);
}

void PauseScreen::Pause() {
  if (_paused) return;
  _paused = true;
  Time::SetPaused(true);
  if (GameObject* p = panel.get()) p->SetActive(true);
  // The panel takes every press while it is up: the screen under it (an upgrade card,
  // the title's first touch, a next button, the aim) hears none.
  if (PointerPresses* presses = PointerPresses::current()) presses->SetModal(panel ? panel.get() : gameObject());
  RefreshLabels();
}

void PauseScreen::Resume() {
  if (!_paused) return;
  _paused = false;
  Time::SetPaused(false);
  if (GameObject* p = panel.get()) p->SetActive(false);
  if (PointerPresses* presses = PointerPresses::current()) presses->SetModal(nullptr);
}

void PauseScreen::RestartLevel() {
  Resume();
  // On a win screen this replays the level just won, with its reward paid.
  if (GameScene* scene = FindObjectOfType<GameScene>()) scene->Replay();
}

void PauseScreen::ToggleSound() {
  SoundSettings::ToggleMuted();  // stored with the other settings
  RefreshLabels();
}

void PauseScreen::ToggleColorSymbols() {
  ColorSymbols::Toggle();  // stored with the other settings
  RefreshLabels();
}

void PauseScreen::ToggleMusic() {
  SoundSettings::ToggleMusic();
  RefreshLabels();
}

void PauseScreen::MusicLouder() {
  SoundSettings::StepMusicVolume(1);
  RefreshLabels();
}

void PauseScreen::MusicQuieter() {
  SoundSettings::StepMusicVolume(-1);
  RefreshLabels();
}

void PauseScreen::Quit() {
  // Quitting is an event pushed to the input system, not an exit from inside this call.
  if (InputSystem* input = InputSystem::current()) {
    InputEvent e;
    e.type = InputEvent::Type::Quit;
    input->Push(e);
  }
}

void PauseScreen::RefreshLabels() {
  if (TextLabel* t = soundLabel.get()) t->SetText(SoundSettings::muted() ? "SOUND: OFF" : "SOUND: ON");
  if (TextLabel* t = symbolsLabel.get())
    t->SetText(ColorSymbols::Enabled() ? "COLOUR SYMBOLS: ON" : "COLOUR SYMBOLS: OFF");
  if (TextLabel* t = musicLabel.get()) t->SetText(SoundSettings::musicOn() ? "MUSIC: ON" : "MUSIC: OFF");
  if (TextLabel* t = musicVolumeLabel.get())
    t->SetText("MUSIC VOLUME " + std::to_string(int(std::lround(SoundSettings::musicVolume() * 100.f))) + "%");
}
