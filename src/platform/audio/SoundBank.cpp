#include "platform/audio/SoundBank.h"

#include <atomic>
#include <iterator>
#include <mutex>

namespace {
// The order the game first needs them in: the title's button, a shot and its reload,
// what a hit sounds like, then the rest of a level, then its end and the screens.
constexpr SoundEffect kMakeOrder[] = {
    SoundEffect::ScreenOpen, SoundEffect::Click,      SoundEffect::Shot,      SoundEffect::Reload,
    SoundEffect::Footstep,   SoundEffect::Hit,        SoundEffect::Burst,     SoundEffect::PartBurst,
    SoundEffect::WrongHit,   SoundEffect::Glance,     SoundEffect::Crack,     SoundEffect::Collapse,
    SoundEffect::Scream,     SoundEffect::VillagerDeath, SoundEffect::PropBreak, SoundEffect::Warning,
    SoundEffect::SlowIn,     SoundEffect::SlowOut,    SoundEffect::CrateLand, SoundEffect::Rainbow,
    SoundEffect::PlayerHit,  SoundEffect::Cheer,      SoundEffect::Win,       SoundEffect::Tick,
    SoundEffect::Star,       SoundEffect::Coin,       SoundEffect::Fail,      SoundEffect::Purchase,
};
static_assert(std::size(kMakeOrder) == size_t(SoundEffect::MusicMeadow), "every sound has its turn");
}  // namespace

struct SoundBank::State {
  std::once_flag made[kSoundEffectCount];
  std::atomic<bool> done[kSoundEffectCount] = {};
  std::vector<float> sounds[kSoundEffectCount];
  size_t next = 0;  // in kMakeOrder
};

SoundBank::SoundBank(int sampleRate) : _rate(sampleRate > 0 ? sampleRate : 44100), _state(std::make_unique<State>()) {}

SoundBank::~SoundBank() = default;

const std::vector<float>& SoundBank::Get(SoundEffect sound) {
  const int i = int(sound);
  State& s = *_state;
  std::call_once(s.made[i], [&] {
    s.sounds[i] = SynthesizeSound(sound, _rate);
    s.done[i] = true;
  });
  return s.sounds[i];
}

bool SoundBank::made(SoundEffect sound) const { return _state->done[int(sound)]; }

bool SoundBank::MakeNext() {
  State& s = *_state;
  // Sounds played before their turn were made then; skip them.
  while (s.next < std::size(kMakeOrder) && made(kMakeOrder[s.next])) ++s.next;
  if (s.next == std::size(kMakeOrder)) return false;
  Get(kMakeOrder[s.next++]);
  return true;
}
