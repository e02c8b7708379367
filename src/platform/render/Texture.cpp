/*
 * Fills a texture from an image file or from bytes made in code. Both ways end in SetPixels, where
 * size, pixels and version change together. A file that cannot be read, or a buffer of the wrong
 * length, is logged and leaves the earlier image in place.
 */
#include "platform/render/Texture.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/AssetDatabase.h"
#include "platform/render/Image.h"

void Texture::OnAfterDeserialize() {
  if (path.empty()) return;
  // Pictures sit beside the JSON that names them, under the asset database's folder.
  const AssetDatabase* db = Engine::HasCurrent() ? Engine::Current().GetSystem<AssetDatabase>() : nullptr;
  LoadFile((db ? db->root() : AssetDatabase::DefaultRoot()) + "/" + path);
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
  // Widening to size_t before multiplying avoids int overflow. At four bytes a pixel, a 2x2 image
  // needs exactly 16.
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
    Log::Error("Texture '" + name + "': SetPixels got " + std::to_string(rgba.size()) + " bytes for " +
               std::to_string(width) + "x" + std::to_string(height) + ", expected width*height*4; kept the old image");
    return;
  }
  _width = width;
  _height = height;
  _pixels = std::move(rgba);
  // Moves only when an image is accepted, so a changed number means new pixels were set.
  ++_version;
}

bool Texture::LoadFile(const std::string& filePath) {
  int w = 0, h = 0;
  std::vector<uint8_t> data;
  std::string error;
  if (!Image::Load(filePath, w, h, data, error)) {
    Log::Error(filePath + ": cannot read the image (" + error + "), expected a PNG file; drawing white instead");
    return false;
  }
  SetPixels(w, h, std::move(data));
  return true;
}
