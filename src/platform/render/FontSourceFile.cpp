/*
 * Reads the whole font file on the first call and serves later calls from memory.
 */
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/FontSource.h"

#ifndef CHROMASHOT_FONT_PATH
#error "the build names the font file (CHROMASHOT_FONT_PATH)"
#endif

const unsigned char* FontFileBytes() {
  // Being static, the bytes keep the returned pointer valid until exit, and a failed read is
  // neither retried nor logged again.
  static const std::vector<unsigned char> bytes = [] {
    std::ifstream in(CHROMASHOT_FONT_PATH, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.empty()) Log::Error(std::string("text: cannot read the font file '") + CHROMASHOT_FONT_PATH + "'");
    return b;
  }();
  return bytes.empty() ? nullptr : bytes.data();
}
