// Writes Tolmark's desktop icons, the fortress the window shows too
// (platform/icon_picture.h), as RGBA PNG files: make-icons <directory> <size>...
// or as one Windows icon file holding a PNG image per size:
// make-icons --ico <file.ico> <size>...
// Each size is drawn afresh (no scaling of a bitmap), so the files are the
// same on every machine.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/standard_streams/standard_streams.h"
#include "platform/icon_picture.h"

namespace {

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// One PNG chunk: length, type, data and the CRC of type and data.
void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  put32(out, static_cast<std::uint32_t>(crc));
}

// An 8-bit RGBA PNG, rows unfiltered and deflated by zlib: all the format a
// desktop's icon needs, without a picture library in the game's build.
// Empty when zlib fails.
std::vector<std::uint8_t> pngOf(int size, const std::vector<std::uint8_t>& rgba) {
  const std::size_t rowBytes = static_cast<std::size_t>(size) * 4;
  std::vector<std::uint8_t> raw;
  raw.reserve((rowBytes + 1) * static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y) {
    raw.push_back(0);  // filter type None
    const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes) * y;
    raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return {};
  packed.resize(packedSize);

  std::vector<std::uint8_t> png = {137, 80, 78, 71, 13, 10, 26, 10};
  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(size));
  put32(header, static_cast<std::uint32_t>(size));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
  putChunk(png, "IHDR", header);
  putChunk(png, "IDAT", packed);
  putChunk(png, "IEND", {});
  return png;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::perror(path.c_str());
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "make-icons: cannot write %s\n", path.c_str());
  return ok;
}

void putLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A .ico file: a directory of the images, then the images, each a PNG
// (Windows reads PNG-compressed icon images since Vista).
std::vector<std::uint8_t> icoOf(const std::vector<int>& sizes,
                                const std::vector<std::vector<std::uint8_t>>& pngs) {
  std::vector<std::uint8_t> out;
  putLittle(out, 0, 2);  // reserved
  putLittle(out, 1, 2);  // type: icon
  putLittle(out, static_cast<std::uint32_t>(sizes.size()), 2);
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const auto side = static_cast<std::uint32_t>(sizes[i] >= 256 ? 0 : sizes[i]);  // 0 means 256
    putLittle(out, side, 1);
    putLittle(out, side, 1);
    putLittle(out, 0, 1);   // no palette
    putLittle(out, 0, 1);   // reserved
    putLittle(out, 1, 2);   // colour planes
    putLittle(out, 32, 2);  // bits per pixel
    putLittle(out, static_cast<std::uint32_t>(pngs[i].size()), 4);
    putLittle(out, offset, 4);
    offset += static_cast<std::uint32_t>(pngs[i].size());
  }
  for (const auto& png : pngs) out.insert(out.end(), png.begin(), png.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  openMissingStandardStreams();
  const bool ico = argc >= 2 && std::string(argv[1]) == "--ico";
  const int first = ico ? 3 : 2;
  if (argc <= first) {
    std::fprintf(stderr, "usage: make-icons <directory> <size>...\n"
                         "       make-icons --ico <file.ico> <size>...\n");
    return 2;
  }
  const std::string target = argv[first - 1];
  std::vector<int> sizes;
  for (int i = first; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    // An icon file stores sides up to 256.
    if (*end != '\0' || size < 8 || size > (ico ? 256 : 1024)) {
      std::fprintf(stderr, "make-icons: bad size %s (8..%d)\n", argv[i], ico ? 256 : 1024);
      return 2;
    }
    sizes.push_back(static_cast<int>(size));
  }
  std::vector<std::vector<std::uint8_t>> pngs;
  for (const int n : sizes) {
    pngs.push_back(pngOf(n, drawFortressIcon(n)));
    const std::string side = std::to_string(n);
    if (pngs.back().empty()) {
      std::fprintf(stderr, "make-icons: cannot encode the %sx%s image\n", side.c_str(), side.c_str());
      return 1;
    }
    if (!ico && !writeFile(target + "/" + side + "x" + side + ".png", pngs.back())) return 1;
  }
  if (ico && !writeFile(target, icoOf(sizes, pngs))) return 1;
  return 0;
}
