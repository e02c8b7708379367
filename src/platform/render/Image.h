// Reading and writing image files (private to the renderer).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Image {
// RGBA rows bottom-up. False with the reason in `error`.
bool Load(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error);
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaBottomUp);
}  // namespace Image
