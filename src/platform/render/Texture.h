// An RGBA8 image for materials and sprites: loaded from a PNG in the assets folder (`path`)
// or filled in code with SetPixels().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Asset.h"

enum class FilterMode { Point, Bilinear };
template <>
struct EnumNames<FilterMode> {
  static constexpr const char* names[] = {"Point", "Bilinear"};
};

class Texture : public Asset {
  CS_OBJECT(Texture)

 public:
  std::string path;  // relative to assets/; empty for a texture made in code
  FilterMode filterMode = FilterMode::Bilinear;

  void Fields(FieldVisitor& v) override {
    Visit(v, "path", path);
    Visit(v, "filterMode", filterMode);
  }
  // Loads `path` when set; a missing or unreadable image is reported and leaves a
  // 1x1 white texture, so whatever uses it still draws.
  void OnAfterDeserialize() override;

  int width() const { return _width; }
  int height() const { return _height; }
  const std::vector<uint8_t>& pixels() const { return _pixels; }  // rows bottom-up, RGBA
  void SetPixels(int width, int height, std::vector<uint8_t> rgba);
  // Reads a PNG (or any format stb_image knows). False, with a logged message, on failure.
  bool LoadFile(const std::string& filePath);
  uint64_t version() const { return _version; }

 private:
  int _width = 1, _height = 1;
  std::vector<uint8_t> _pixels{255, 255, 255, 255};
  uint64_t _version = 1;
};
