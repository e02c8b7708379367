// How a recorded mix (`chromashot --audio-out FILE.wav`) sounds, in figures: its length,
// peak, mean level, longest stretch of digital silence and the share of it that is
// silent. With --max-silence S and --max-peak P it exits 1 when the mix falls silent for
// longer than S seconds or peaks above P (full scale 1), so a script can check a run.
// scripts/mix-check.sh records a bot run and reads it with this.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/WavFile.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s MIX.wav [--max-silence SECONDS] [--max-peak FULLSCALE]\n", argv[0]);
    return 2;
  }
  double maxSilence = -1.0, maxPeak = -1.0;
  for (int i = 2; i + 1 < argc; i += 2) {
    char* end = nullptr;
    const double v = std::strtod(argv[i + 1], &end);
    if (!end || *end || v < 0) {
      std::fprintf(stderr, "%s: %s wants a number, not '%s'\n", argv[0], argv[i], argv[i + 1]);
      return 2;
    }
    if (std::strcmp(argv[i], "--max-silence") == 0)
      maxSilence = v;
    else if (std::strcmp(argv[i], "--max-peak") == 0)
      maxPeak = v;
    else {
      std::fprintf(stderr, "%s: unknown option '%s'\n", argv[0], argv[i]);
      return 2;
    }
  }
  int rate = 0;
  std::vector<int16_t> samples;
  std::string error;
  if (!ReadWav16(argv[1], rate, samples, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  const MixLevels m = MeasureMix(samples, rate);
  std::printf("%s: %.2f s at %d Hz\n", argv[1], m.seconds, rate);
  std::printf("peak            %.4f of full scale\n", m.peak);
  std::printf("mean level      %.4f of full scale (RMS)\n", m.rms);
  std::printf("longest silence %.3f s, from %.2f s\n", m.longestSilence, m.longestSilenceAt);
  std::printf("silent          %.1f %% (runs of zero samples longer than 0.1 s)\n", 100.0 * m.silentShare);
  int status = 0;
  if (maxSilence >= 0 && m.longestSilence > maxSilence) {
    std::printf("FAIL: silent for %.3f s, more than %.3f s\n", m.longestSilence, maxSilence);
    status = 1;
  }
  // Half a step of the 16-bit samples: the ceiling itself rounds to just above it.
  if (maxPeak >= 0 && m.peak > maxPeak + 0.5 / 32767.0) {
    std::printf("FAIL: peak %.4f above %.4f\n", m.peak, maxPeak);
    status = 1;
  }
  return status;
}
