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
