// 16-bit mono PCM WAV files: the header a recording writes, and a reader for tests and
// tools that check what was recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The 44-byte header of a file holding `samples` samples at `rate` Hz.
std::vector<uint8_t> WavHeader(int rate, int64_t samples);

// Reads a file in that format. False, with the reason in `error`, when it cannot be
// read or is not 16-bit mono PCM with a consistent length.
bool ReadWav16(const std::string& path, int& rate, std::vector<int16_t>& samples, std::string* error = nullptr);

// What a recorded mix sounds like, in figures: how loud it gets and how long it falls
// silent. Digital silence is a run of samples that are exactly 0.
struct MixLevels {
  double seconds = 0.0;         // the length of the mix
  float peak = 0.f;             // the largest sample, in full scale (1: 32767)
  float rms = 0.f;              // the mean level, in full scale
  double longestSilence = 0.0;  // seconds of the longest run of zero samples
  double longestSilenceAt = 0.0;  // where that run starts, in seconds
  double silentShare = 0.0;     // the share of the mix in silent runs longer than 0.1 s
};
MixLevels MeasureMix(const std::vector<int16_t>& samples, int rate);
