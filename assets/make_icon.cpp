// Draws the program's icon and writes it as PNG files and a Windows icon
// group. Run at build time: make_icon <out-dir>
//   varnokt.png      256 x 256, the window icon
//   varnokt.ico      PNG-compressed entries at 16, 32, 48, 64, 128 and 256
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

struct Rgba {
  std::uint8_t r, g, b, a;
};

// Side of the drawing in pixels; scale divides it by the requested size, and every size in main
// except 48 divides it exactly.
constexpr int kSize = 256;
constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kDisc{30, 136, 229, 255};
constexpr Rgba kTrident{236, 239, 241, 255};

// Both bounds are inclusive, so x0..x1 covers x1 - x0 + 1 pixels.
bool in_rect(int x, int y, int x0, int x1, int y0, int y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

bool in_ellipse(int x, int y, int x0, int x1, int y0, int y1) {
  const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
  // The half-pixel added to each radius lets the ellipse reach the outer edges of its end pixels:
  // for 10..246 the centre is 128 and rx is 118.5, so x = 246 gives dx = 118/118.5, inside, and x
  // = 247 gives 119/118.5, outside.
  const double rx = (x1 - x0) / 2.0 + 0.5, ry = (y1 - y0) / 2.0 + 0.5;
  const double dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy <= 1.0;
}

// A rectangle whose corners are rounded with radius r.
bool in_rounded(int x, int y, int x0, int x1, int y0, int y1, int r) {
  if (!in_rect(x, y, x0, x1, y0, y1)) return false;
  // Clamps the point into the rectangle shrunk by r on each side; inside the middle bands the
  // distance is zero, so only the four corner squares are tested against a circle. With r = 9,
  // corner (72, 209) clamps to (81, 218), and 81 + 81 > 81 cuts it off.
  const int cx = x < x0 + r ? x0 + r : (x > x1 - r ? x1 - r : x);
  const int cy = y < y0 + r ? y0 + r : (y > y1 - r ? y1 - r : y);
  const int dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= r * r;
}

bool in_trident(int x, int y) {
  // Arrowhead: point at (128, 35), 111..145 wide at row 65.
  if (y >= 35 && y <= 65) {
    // Half-width grows linearly from 0 at row 35 to 17 at row 65; with the half-pixel margin row
    // 65 spans 110.5..145.5, which keeps pixels 111..145.
    const double half = (y - 35) * 17.0 / 30.0;
    if (x >= 128 - half - 0.5 && x <= 128 + half + 0.5) return true;
  }
  // A union of parts, so their order does not matter: any hit paints the pixel.
  return in_rect(x, y, 116, 140, 66, 208)             // shaft
         || in_rounded(x, y, 72, 184, 209, 234, 9)    // base
         || in_rect(x, y, 57, 199, 157, 177)          // bar
         || in_rect(x, y, 51, 63, 72, 156)            // left arm
         || in_rect(x, y, 45, 69, 46, 71)             // its square
         || in_rect(x, y, 193, 205, 92, 156)          // right arm
         || in_ellipse(x, y, 176, 222, 46, 91);       // its knob
}

std::vector<Rgba> draw() {
  std::vector<Rgba> px(kSize * kSize, kClear);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Pixels outside the disc stay kClear, fully transparent; there is no antialiasing at full
      // size.
      if (!in_ellipse(x, y, 10, 246, 10, 246)) continue;
      px[static_cast<std::size_t>(y * kSize + x)] = in_trident(x, y) ? kTrident : kDisc;
    }
  return px;
}

// Box-filters the big image down (alpha-weighted) for the small icon sizes.
std::vector<Rgba> scale(const std::vector<Rgba>& src, int size) {
  // Full size is returned unchanged; smaller sizes average f-by-f blocks.
  if (size == kSize) return src;
  std::vector<Rgba> out(static_cast<std::size_t>(size * size));
  // Integer factor: 256 / 16 gives 16, so each 16-pixel icon pixel averages a 16 x 16 block.
  const int f = kSize / size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int j = 0; j < f; ++j)
        for (int i = 0; i < f; ++i) {
          const Rgba p = src[static_cast<std::size_t>((y * f + j) * kSize + x * f + i)];
          // Colour is weighted by alpha so the transparent black outside the disc does not darken
          // the edge pixels.
          r += p.r * p.a;
          g += p.g * p.a;
          b += p.b * p.a;
          a += p.a;
        }
      Rgba& o = out[static_cast<std::size_t>(y * size + x)];
      // Alpha is the plain mean: a 256-pixel block with 128 opaque pixels gives 128 * 255 / 256 =
      // 127.5, rounded to 128.
      o.a = static_cast<std::uint8_t>(std::lround(a / (f * f)));
      // An all-transparent block has no colour to average and stays 0, 0, 0, 0.
      o.r = a > 0 ? static_cast<std::uint8_t>(std::lround(r / a)) : 0;
      o.g = a > 0 ? static_cast<std::uint8_t>(std::lround(g / a)) : 0;
      o.b = a > 0 ? static_cast<std::uint8_t>(std::lround(b / a)) : 0;
    }
  return out;
}

std::vector<unsigned char> png(const std::vector<Rgba>& px, int size) {
  int len = 0;
  // Rows are size * 4 bytes with four components; len receives the encoded length.
  unsigned char* data = stbi_write_png_to_mem(reinterpret_cast<const unsigned char*>(px.data()), size * 4, size,
                                              size, 4, &len);
  std::vector<unsigned char> out(data, data + len);
  // The encoder's buffer is copied into the vector, then released with stb's own free.
  STBIW_FREE(data);
  return out;
}

// Little-endian, as the ICO header and directory require.
void put16(std::string& s, unsigned v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& s, unsigned v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

bool write(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Reports the stream state after the write, so a file that failed to open also gives false.
  return f.good();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icon <out-dir>\n");
    return 2;
  }
  const std::string dir = argv[1];
  const auto big = draw();
  const auto big_png = png(big, kSize);
  // Stops with status 1 before building the ICO if the PNG cannot be written.
  if (!write(dir + "/varnokt.png", std::string(big_png.begin(), big_png.end()))) return 1;

  const int sizes[] = {16, 32, 48, 64, 128, 256};
  std::vector<std::vector<unsigned char>> images;
  for (int s : sizes) images.push_back(png(scale(big, s), s));
  std::string ico;
  // Six-byte header: reserved, type 1 for icon, image count.
  put16(ico, 0);  // reserved
  put16(ico, 1);  // icon
  put16(ico, static_cast<unsigned>(images.size()));
  // Image data starts after the header and one 16-byte entry per image: with six images, 6 + 96 =
  // 102.
  unsigned offset = 6 + 16 * static_cast<unsigned>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // Width then height; each takes one byte, so 256 does not fit and is written as 0.
    ico.push_back(static_cast<char>(sizes[i] == 256 ? 0 : sizes[i]));  // 0 means 256
    ico.push_back(static_cast<char>(sizes[i] == 256 ? 0 : sizes[i]));
    ico.push_back(0);  // no palette
    ico.push_back(0);
    put16(ico, 1);   // planes
    put16(ico, 32);  // bits per pixel
    // Each entry gives its PNG's length and offset; the offset grows by each length, matching the
    // append order below.
    put32(ico, static_cast<unsigned>(images[i].size()));
    put32(ico, offset);
    offset += static_cast<unsigned>(images[i].size());
  }
  for (const auto& img : images) ico.append(img.begin(), img.end());
  return write(dir + "/varnokt.ico", ico) ? 0 : 1;
}
