// Writes Tolmark's desktop icons, the fortress the window shows too, as RGBA
// PNG files: make-icons <directory> <size>... Each size is drawn afresh (no
// scaling of a bitmap), so the files are the same on every machine.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/icon_picture.h"

namespace {

// libpng reports errors by longjmp; nothing here is changed between setjmp
// and the jump, so no local is left in doubt.
bool encodePng(png_structp png, png_infop info, std::FILE* file, int size,
               const std::vector<std::uint8_t>& rgba) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y) {
    png_write_row(png, &rgba[static_cast<std::size_t>(y) * size * 4]);
  }
  png_write_end(png, nullptr);
  return true;
}

bool writePng(const std::string& path, int size, const std::vector<std::uint8_t>& rgba) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::perror(path.c_str());
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = info != nullptr && encodePng(png, info, file, size, rgba);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "make-icons: cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make-icons <directory> <size>...\n");
    return 2;
  }
  const std::string directory = argv[1];
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (*end != '\0' || size < 8 || size > 1024) {
      std::fprintf(stderr, "make-icons: bad size %s (8..1024)\n", argv[i]);
      return 2;
    }
    const int n = static_cast<int>(size);
    const std::string path = directory + "/" + std::to_string(n) + "x" + std::to_string(n) + ".png";
    if (!writePng(path, n, drawFortressIcon(n))) return 1;
  }
  return 0;
}
