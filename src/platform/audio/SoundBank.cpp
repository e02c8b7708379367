#include "platform/audio/SoundBank.h"

#include <atomic>
#include <iterator>
#include <mutex>

namespace {
// The order the game first needs the effects in: a screen appearing and its button,
// a shot and its reload, the enemies' steps, what a hit sounds like, then the rest of a
// level, then its end and the screens.
constexpr SoundEffect kMakeOrder[] = {
    SoundEffect::ScreenOpen, SoundEffect::Click,      SoundEffect::Shot,      SoundEffect::Reload,
    SoundEffect::Footstep,   SoundEffect::Hit,        SoundEffect::Burst,     SoundEffect::PartBurst,
    SoundEffect::WrongHit,   SoundEffect::Glance,     SoundEffect::Crack,     SoundEffect::Collapse,
    SoundEffect::Scream,     SoundEffect::VillagerDeath, SoundEffect::PropBreak, SoundEffect::Warning,
    SoundEffect::SlowIn,     SoundEffect::SlowOut,    SoundEffect::CrateLand, SoundEffect::Rainbow,
    SoundEffect::PlayerHit,  SoundEffect::Cheer,      SoundEffect::Win,       SoundEffect::Tick,
    SoundEffect::Star,       SoundEffect::Coin,       SoundEffect::Fail,      SoundEffect::Purchase,
};
static_assert(std::size(kMakeOrder) == size_t(SoundEffect::MusicMeadow), "every effect has its turn");
}  // namespace

struct SoundBank::State {
  std::once_flag made[kSoundEffectCount];
  std::atomic<bool> done[kSoundEffectCount] = {};
  std::vector<float> sounds[kSoundEffectCount];
  std::unique_ptr<MusicRenderer> rendering[kSoundEffectCount];  // loops made in part
  std::vector<SoundEffect> wanted;                               // first in line, in order
  size_t nextEffect = 0;                                         // in kMakeOrder
};

SoundBank::SoundBank(int sampleRate) : _rate(sampleRate > 0 ? sampleRate : 44100), _state(std::make_unique<State>()) {}

SoundBank::~SoundBank() = default;

const std::vector<float>& SoundBank::Get(SoundEffect sound) {
  const int i = int(sound);
  State& s = *_state;
  std::call_once(s.made[i], [&] {
    if (s.rendering[i])
      s.sounds[i] = s.rendering[i]->Take();
    else
      s.sounds[i] = SynthesizeSound(sound, _rate);
    s.rendering[i].reset();
    s.done[i] = true;
  });
  return s.sounds[i];
}

bool SoundBank::made(SoundEffect sound) const { return _state->done[int(sound)]; }

void SoundBank::Want(SoundEffect sound) {
  if (int(sound) < 0 || int(sound) >= kSoundEffectCount || made(sound)) return;
  for (SoundEffect w : _state->wanted)
    if (w == sound) return;
  _state->wanted.push_back(sound);
}

bool SoundBank::MakeSome(int64_t musicSamples) {
  State& s = *_state;
  // What comes next: the wanted sounds, the effects in turn, then the music.
  SoundEffect next = SoundEffect::Shot;
  bool found = false;
  while (!s.wanted.empty() && made(s.wanted.front())) s.wanted.erase(s.wanted.begin());
  if (!s.wanted.empty()) {
    next = s.wanted.front();
    found = true;
  }
  while (!found && s.nextEffect < std::size(kMakeOrder)) {
    if (!made(kMakeOrder[s.nextEffect])) {
      next = kMakeOrder[s.nextEffect];
      found = true;
    }
    ++s.nextEffect;
  }
  for (int i = int(SoundEffect::MusicMeadow); !found && i < kSoundEffectCount; ++i)
    if (!made(SoundEffect(i))) {
      next = SoundEffect(i);
      found = true;
    }
  if (!found) return false;
  if (!IsMusic(next)) {
    Get(next);
    return true;
  }
  std::unique_ptr<MusicRenderer>& r = s.rendering[int(next)];
  if (!r) r = std::make_unique<MusicRenderer>(next, _rate);
  // A loop whose notes are all in is scaled and kept in a slice of its own.
  if (r->complete())
    Get(next);
  else
    r->Step(musicSamples);
  return true;
}
