/*
 * Builds the 44-byte header of a 16-bit mono PCM WAV, reads such a file back into samples, and
 * measures the loudness and silence of a mix. The byte helpers put and get numbers low byte first,
 * as RIFF wants. The reader accepts just the fixed layout that the header builder writes, with the
 * data chunk's tag at byte 36, so a file with extra chunks before its data is refused.
 */
#include "platform/audio/WavFile.h"

#include "platform/core/Files.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {
void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}
void PutU16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v & 0xff));
  b.push_back(uint8_t(v >> 8));
}
void PutU32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t((v >> (8 * i)) & 0xff));
}
uint32_t GetU32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(b[at + size_t(i)]);
  return v;
}
uint16_t GetU16(const std::string& b, size_t at) {
  return uint16_t(uint8_t(b[at]) | (uint16_t(uint8_t(b[at + 1])) << 8));
}
}  // namespace

std::vector<uint8_t> WavHeader(int rate, int64_t samples) {
  // The RIFF sizes are 32-bit; a longer recording keeps the largest length they hold.
  const uint32_t data = uint32_t(std::clamp<int64_t>(samples * 2, 0, 0xFFFFFFFFll - 36));
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  // The RIFF size leaves out its own tag and size field, so it is 36 of the 44 header bytes plus
  // the data; the cap above keeps this sum from wrapping.
  PutU32(b, 36 + data);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  PutU32(b, 16);
  PutU16(b, 1);  // PCM
  PutU16(b, 1);  // mono
  PutU32(b, uint32_t(rate));
  PutU32(b, uint32_t(rate) * 2);  // bytes a second
  PutU16(b, 2);                   // bytes a frame
  PutU16(b, 16);                  // bits a sample
  PutTag(b, "data");
  PutU32(b, data);
  return b;
}

// `rate` and `samples` are written only after every check has passed, so a refused file leaves
// them as they were.
bool ReadWav16(const std::string& path, int& rate, std::vector<int16_t>& samples, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  // An hour of sound at 44.1 kHz is about 320 MB; a longer file is not read.
  std::string b, why;
  if (!Files::ReadBounded(path, size_t(512) << 20, b, why)) {
    if (error) *error = why;
    return false;
  }
  // The size test comes first, since the compares and the fixed-offset reads below need all 44
  // bytes.
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVEfmt ", 8) != 0 ||
      std::memcmp(b.data() + 36, "data", 4) != 0)
    return fail("not a WAV file with a plain header");
  if (GetU16(b, 20) != 1 || GetU16(b, 22) != 1 || GetU16(b, 34) != 16) return fail("not 16-bit mono PCM");
  const uint32_t bytes = GetU32(b, 40);
  if (size_t(bytes) + 44 != b.size() || GetU32(b, 4) != 36 + bytes) return fail("its length does not match its header");
  rate = int(GetU32(b, 24));
  samples.resize(bytes / 2);
  std::memcpy(samples.data(), b.data() + 44, samples.size() * 2);
  return true;
}

MixLevels MeasureMix(const std::vector<int16_t>& samples, int rate) {
  MixLevels m;
  if (rate <= 0) return m;
  m.seconds = double(samples.size()) / rate;
  const size_t shortRun = size_t(rate / 10);
  size_t run = 0, longest = 0, longestEnd = 0, silent = 0;
  double squares = 0.0;
  int peak = 0;
  // `end` is the index just past the run. Only a strictly longer run replaces the longest, so the
  // earliest of equals is kept.
  auto endRun = [&](size_t end) {
    if (run > longest) {
      longest = run;
      longestEnd = end;
    }
    // At a rate of 8000 a run of 800 zeros adds nothing to the silent share, while one of 801
    // counts whole.
    if (run > shortRun) silent += run;
    run = 0;
  };
  for (size_t i = 0; i < samples.size(); ++i) {
    const int x = samples[i];
    peak = std::max(peak, std::abs(x));
    squares += double(x) * x;
    if (x == 0)
      ++run;
    else
      endRun(i);
  }
  // Silence that lasts to the end meets no non-zero sample to close it, so it is closed here.
  endRun(samples.size());
  m.peak = float(peak) / 32767.f;
  m.rms = samples.empty() ? 0.f : float(std::sqrt(squares / double(samples.size())) / 32767.0);
  m.longestSilence = double(longest) / rate;
  m.longestSilenceAt = double(longestEnd - longest) / rate;
  m.silentShare = samples.empty() ? 0.0 : double(silent) / double(samples.size());
  return m;
}
