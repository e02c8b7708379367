// The one home of the stb image reader and writer implementations.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "platform/render/Image.h"

#include "platform/core/Files.h"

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

bool Image::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaBottomUp,
                     std::string& error) {
  if (width <= 0 || height <= 0 || rgbaBottomUp.size() < size_t(width) * size_t(height) * 4) {
    error = "no picture to write";
    return false;
  }
  // The image is encoded in memory and written by the file writer, which checks the
  // write, the flush and the close: stb's own writer does not report a full disk.
  std::string png;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
  };
  // Negative stride writes the bottom-up rows top row first.
  const size_t stride = size_t(width) * 4;
  const uint8_t* lastRow = rgbaBottomUp.data() + stride * size_t(height - 1);
  if (stbi_write_png_to_func(append, &png, width, height, 4, lastRow, -int(stride)) == 0) {
    error = "the picture could not be encoded";
    return false;
  }
  return Files::WriteAtomically(path, png, error);
}
