// The pause screen: Escape, the window losing the focus, or the HUD's pause button
// stop the game (both clocks stand still) and show resume, restart, sound on/off, the
// music on/off and its volume, the colour symbols on/off and quit. The settings are
// kept in the preferences store with the progress.
// The component sits on an object that is always on; `panel` is what shows.
#pragma once

#include "platform/core/GameObject.h"

class TextLabel;

class PauseScreen : public Behaviour {
  CS_OBJECT(PauseScreen)

 public:
  Ref<GameObject> panel;
  Ref<TextLabel> soundLabel;    // "SOUND: ON" / "SOUND: OFF"
  Ref<TextLabel> symbolsLabel;  // "COLOUR SYMBOLS: ON" / "COLOUR SYMBOLS: OFF"
  Ref<TextLabel> musicLabel;    // "MUSIC: ON" / "MUSIC: OFF"
  Ref<TextLabel> musicVolumeLabel;  // "MUSIC VOLUME 70%"

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Pause();
  void Resume();
  // Restarts the level in play from the pause screen (the one just won, on a win
  // screen).
  void RestartLevel();
  void ToggleSound();
  void ToggleColorSymbols();
  void ToggleMusic();
  void MusicLouder();
  void MusicQuieter();
  // Ends the run, as closing the window does.
  void Quit();

  bool isPaused() const { return _paused; }

 private:
  void RefreshLabels();
  bool _paused = false;
};
