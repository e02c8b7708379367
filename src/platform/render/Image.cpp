// The one home of the stb image reader and writer implementations.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "platform/render/Image.h"

bool Image::Load(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
  int w = 0, h = 0, channels = 0;
  stbi_set_flip_vertically_on_load(1);  // rows bottom-up, as GL textures are
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable image";
    return false;
  }
  width = w;
  height = h;
  rgba.assign(data, data + size_t(w) * size_t(h) * 4);
  stbi_image_free(data);
  return true;
}

bool Image::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaBottomUp) {
  if (width <= 0 || height <= 0 || rgbaBottomUp.size() < size_t(width) * size_t(height) * 4) return false;
  // Negative stride writes the bottom-up rows top row first.
  const size_t stride = size_t(width) * 4;
  const uint8_t* lastRow = rgbaBottomUp.data() + stride * size_t(height - 1);
  return stbi_write_png(path.c_str(), width, height, 4, lastRow, -int(stride)) != 0;
}
