// Reading and writing image files (private to the renderer).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Image {
// RGBA rows bottom-up. False with the reason in `error`.
bool Load(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error);
// Writes the PNG through a temporary file: false with the reason in `error`, and no
// file at `path`, when it cannot be written in full (a full disk, a missing folder).
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaBottomUp,
              std::string& error);
}  // namespace Image
