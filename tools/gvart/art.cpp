// art.cpp - palette reading, pixel art, noise, dithering and file output.
#include "art.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace art {

// Turns text descriptions of a palette and of pixel pictures into indexed images, and writes those
// as VGI or PNG files. A palette is loaded first, because pictures reach their colours by name: a
// character leads through the legend to a palette name, and that name to an entry index. Ramps,
// the runs of shades named "name0", "name1" and so on, serve both the pictures and the dithered
// shading. Bad input ends the process through the error routine with exit code 1, so callers get
// no error value to check.
void die(const std::string& msg) {
  std::fprintf(stderr, "gvart: %s\n", msg.c_str());
  std::exit(1);
}

int Palette::idx(const std::string& name) const {
  auto it = names.find(name);
  if (it == names.end()) die("unknown palette name '" + name + "'");
  return it->second;
}

int Palette::len(const std::string& name) const {
  auto it = ramp_len.find(name);
  if (it == ramp_len.end()) die("unknown ramp '" + name + "'");
  return it->second;
}

// An index outside the ramp gives its first or last shade, so callers may add or subtract shades
// freely. In a ramp of 5, index 7 becomes 4 and the entry looked up is the name followed by 4.
int Palette::ramp(const std::string& name, int i) const {
  int n = len(name);
  if (i < 0) i = 0;
  if (i >= n) i = n - 1;
  return idx(name + std::to_string(i));
}

// Each component is rounded to the nearest step: from 10 to 20 at t = 0.25 gives 12.5, stored as
// 13.
static Rgb lerp(Rgb a, Rgb b, double t) {
  auto l = [t](int x, int y) { return uint8_t(std::lround(x + (y - x) * t)); };
  return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b)};
}

Palette load_palette(const std::string& path) {
  std::ifstream in(path);
  if (!in) die("cannot read " + path);
  Palette p;
  struct RampLine {
    std::string name;
    int n;
    std::vector<Rgb> stops;
    int line;
  };
  // Ramps are only collected while reading. Placing them at once could take an entry that a later
  // map, fix or cycle line asks for by number.
  std::vector<RampLine> ramps;
  std::string text;
  int lineno = 0;
  auto where = [&]() { return path + ":" + std::to_string(lineno) + ": "; };
  auto comp = [&](std::istringstream& ss) {
    // A number missing at the end of the line leaves v at -1, which the range check then refuses.
    int v = -1;
    ss >> v;
    if (v < 0 || v > 63) die(where() + "colour component must be 0..63");
    return uint8_t(v);
  };
  // Every entry is handed out here, so two lines can't take the same index. An empty name takes
  // the entry without making it reachable by name.
  auto claim = [&](int i, Rgb c, const std::string& name) {
    if (i < 0 || i > 255) die(where() + "index out of range");
    if (p.used[i]) die(where() + "entry " + std::to_string(i) + " is already taken");
    p.used[i] = true;
    p.e[i] = c;
    if (!name.empty()) p.names[name] = i;
  };
  while (std::getline(in, text)) {
    ++lineno;
    if (auto h = text.find('#'); h != std::string::npos) text.resize(h);
    std::istringstream ss(text);
    std::string kind;
    if (!(ss >> kind)) continue;
    if (kind == "map") {
      std::string code, name;
      ss >> code;
      int c = int(std::strtol(code.c_str(), nullptr, 16));
      if (c < 0 || c > 0x3f) die(where() + "element code must be 00..3f");
      // Braces evaluate their items from left to right, so the three reads give red, green and
      // blue in the order of the line.
      Rgb rgb{comp(ss), comp(ss), comp(ss)};
      ss >> name;
      // The same colour goes into four entries that differ only in the top two bits: code 05 takes
      // 05, 45, 85 and C5 hex. Only the first gets the name.
      for (int f = 0; f < 4; ++f) claim(c | (f << 6), rgb, f == 0 ? name : "");
    } else if (kind == "fix") {
      int i = -1;
      std::string name;
      ss >> i;
      Rgb rgb{comp(ss), comp(ss), comp(ss)};
      ss >> name;
      claim(i, rgb, name);
    } else if (kind == "cycle") {
      std::string name;
      int beg = -1, n = 0;
      ss >> name >> beg >> n;
      Rgb lo{comp(ss), comp(ss), comp(ss)}, hi{comp(ss), comp(ss), comp(ss)};
      if (n < 2 || beg < 0 || beg + n > 255) die(where() + "bad cycle range");
      for (int i = 0; i < n; ++i) {
        // The weight runs from 1 at i = 0 down to 0 halfway and back up, so the last entry leads
        // smoothly into the first. Squaring narrows the bright part: with n = 8, i = 2 gives c =
        // 0.5 and a colour a quarter of the way from lo to hi.
        double c = (1 + std::cos(2 * kPi * i / n)) / 2;
        claim(beg + i, lerp(lo, hi, c * c), name + std::to_string(i));
      }
      p.cycle_beg = beg;
      p.cycle_len = n;
      p.ramp_len[name] = n;
    } else if (kind == "ramp") {
      RampLine r;
      r.line = lineno;
      ss >> r.name >> r.n;
      int v;
      std::vector<int> vals;
      while (ss >> v) vals.push_back(v);
      // Six values are two colour stops, nine are three. At least two shades are needed, since the
      // step below divides by n - 1.
      if (r.n < 2 || (vals.size() != 6 && vals.size() != 9)) die(where() + "bad ramp");
      for (size_t i = 0; i < vals.size(); i += 3) {
        for (size_t k = i; k < i + 3; ++k)
          if (vals[k] < 0 || vals[k] > 63) die(where() + "colour component must be 0..63");
        r.stops.push_back({uint8_t(vals[i]), uint8_t(vals[i + 1]), uint8_t(vals[i + 2])});
      }
      ramps.push_back(r);
    } else {
      die(where() + "unknown line kind '" + kind + "'");
    }
  }
  // Ramps go into the entries nothing else claimed, in file order.
  int next = 0;
  for (const RampLine& r : ramps) {
    // The line number is set back to the ramp's own line, so that errors found now don't point to
    // the end of the file.
    lineno = r.line;
    for (int i = 0; i < r.n; ++i) {
      while (next < 255 && p.used[next]) ++next;
      if (next >= 255) die(where() + "palette is full");
      double t = double(i) / (r.n - 1);
      Rgb c;
      if (r.stops.size() == 2) {
        c = lerp(r.stops[0], r.stops[1], t);
      } else {
        // With three stops each half of the ramp covers one pair: of 5 shades, number 1 (t = 0.25)
        // lies midway between the first two stops and number 2 is the middle stop itself.
        c = t < 0.5 ? lerp(r.stops[0], r.stops[1], t * 2) : lerp(r.stops[1], r.stops[2], t * 2 - 1);
      }
      claim(next, c, r.name + std::to_string(i));
    }
    p.ramp_len[r.name] = r.n;
  }
  return p;
}

ArtBook load_art(const std::vector<std::string>& files) {
  ArtBook book;
  for (const std::string& path : files) {
    std::ifstream in(path);
    if (!in) die("cannot read " + path);
    std::string line, current;
    int lineno = 0, want_w = 0, want_h = 0;
    auto where = [&]() { return path + ":" + std::to_string(lineno) + ": "; };
    while (std::getline(in, line)) {
      ++lineno;
      // Inside a picture every line is a row, tested before comments and blank lines are skipped,
      // so a row may begin with '#' or consist of spaces.
      if (!current.empty()) {
        auto& rows = book.pictures[current];
        if (int(line.size()) != want_w)
          die(where() + "row of '" + current + "' is not " + std::to_string(want_w) +
              " characters wide");
        rows.push_back(line);
        if (int(rows.size()) == want_h) current.clear();
        continue;
      }
      if (line.empty() || line[0] == '#') continue;
      std::istringstream ss(line);
      std::string kind;
      ss >> kind;
      if (kind == "legend") {
        // "legend X name": the character is the column right after the blank.
        if (line.size() < 10 || line[6] != ' ' || line[8] != ' ') die(where() + "bad legend line");
        char c = line[7];
        std::string name;
        std::istringstream rest(line.substr(9));
        rest >> name;
        if (name.empty()) die(where() + "legend without a name");
        book.legend[c] = name;
      } else if (kind == "picture") {
        ss >> current >> want_w >> want_h;
        if (current.empty() || want_w < 1 || want_h < 1) die(where() + "bad picture line");
        if (book.pictures.count(current)) die(where() + "picture '" + current + "' twice");
        book.pictures[current];
      } else {
        die(where() + "unknown line kind '" + kind + "'");
      }
    }
    if (!current.empty()) die(path + ": picture '" + current + "' ends early");
  }
  return book;
}

// Gives the palette entry for a character, or -1 where the legend name is "_", which the caller
// leaves undrawn.
static int resolve(const Palette& pal, const ArtBook& book, char c, const Slots& slots) {
  auto it = book.legend.find(c);
  if (it == book.legend.end()) die(std::string("character '") + c + "' has no legend");
  std::string name = it->second;
  if (name == "_") return -1;
  if (name[0] == '@') {
    // "@suit3": slot "suit" filled by the caller, shade 3.
    size_t d = name.find_first_of("0123456789");
    std::string slot = name.substr(1, d == std::string::npos ? std::string::npos : d - 1);
    auto s = slots.find(slot);
    if (s == slots.end()) die("slot '" + slot + "' not filled");
    if (d == std::string::npos) return pal.idx(s->second);
    return pal.ramp(s->second, std::atoi(name.c_str() + d));
  }
  return pal.idx(name);
}

void draw_art(Img& img, const Palette& pal, const ArtBook& book, const std::string& name, int x,
              int y, const Slots& slots, bool mirror) {
  auto it = book.pictures.find(name);
  if (it == book.pictures.end()) die("no picture '" + name + "'");
  const auto& rows = it->second;
  for (int r = 0; r < int(rows.size()); ++r) {
    int w = int(rows[r].size());
    for (int c = 0; c < w; ++c) {
      char ch = rows[r][c];
      // A space is skipped before the legend is consulted, so it needs no legend line.
      if (ch == ' ') continue;
      int v = resolve(pal, book, ch, slots);
      if (v >= 0) img.set(x + (mirror ? w - 1 - c : c), y + r, v);
    }
  }
}

Img art_image(const Palette& pal, const ArtBook& book, const std::string& name, const Slots& slots,
              uint8_t fill) {
  auto it = book.pictures.find(name);
  if (it == book.pictures.end()) die("no picture '" + name + "'");
  // The width comes from the first row; the loader has already made sure that there is one and
  // that all rows are equally wide. Undrawn pixels keep the fill value.
  Img img(int(it->second[0].size()), int(it->second.size()), fill);
  draw_art(img, pal, book, name, 0, 0, slots);
  return img;
}

// The same coordinates and seed always give the same value. Unsigned arithmetic makes the overflow
// wrap in a defined way, and the low 24 bits divided by 2^24 give a result from 0 up to but not
// including 1.
double hash01(int x, int y, int seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xffffff) / double(0x1000000);
}

double vnoise(double x, double y, int cell, int period, int seed) {
  double fx = x / cell, fy = y / cell;
  int ix = int(std::floor(fx)), iy = int(std::floor(fy));
  double tx = fx - ix, ty = fy - iy;
  // Number of lattice cells before the noise repeats: period 20 with cell 5 gives 4, so column 4
  // equals column 0 and the texture tiles. A period smaller than the cell gives 0 and no repeat.
  int p = period / cell;
  auto g = [&](int a, int b) {
    if (p > 0) {
      // The remainder of a negative number is negative, hence the second step: -1 with p = 4
      // becomes 3.
      a = ((a % p) + p) % p;
      b = ((b % p) + p) % p;
    }
    return hash01(a, b, seed);
  };
  // The curve is flat at 0 and 1, which hides the cell borders that straight blending would show.
  auto s = [](double t) { return t * t * (3 - 2 * t); };
  double a = g(ix, iy), b = g(ix + 1, iy), c = g(ix, iy + 1), d = g(ix + 1, iy + 1);
  double u = s(tx), v = s(ty);
  return (a * (1 - u) + b * u) * (1 - v) + (c * (1 - u) + d * u) * v;
}

int shade(const Palette& pal, const std::string& ramp, double t, int x, int y) {
  static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  int n = pal.len(ramp);
  double p = clamp01(t) * (n - 1);
  int base = int(std::floor(p));
  double frac = p - base;
  // Thresholds run from 1/32 to 31/32. With 5 shades and t = 0.6, p is 2.4, so 6 of each 16 pixels
  // get shade 3 and the rest shade 2. At t = 1 the fraction is 0 and the last shade stays.
  double thr = (bayer[y & 3][x & 3] + 0.5) / 16.0;
  if (frac > thr) ++base;
  return pal.ramp(ramp, base);
}

Img mirror(const Img& in) {
  Img out(in.w, in.h);
  for (int y = 0; y < in.h; ++y)
    for (int x = 0; x < in.w; ++x) out.at(in.w - 1 - x, y) = in.get(x, y);
  return out;
}

void blit(Img& dst, const Img& src, int x, int y, int transparent) {
  for (int r = 0; r < src.h; ++r)
    for (int c = 0; c < src.w; ++c) {
      int v = src.get(c, r);
      if (v != transparent) dst.set(x + c, y + r, v);
    }
}

void write_vgi(const std::string& path, const Img& img, const Palette& pal) {
  std::vector<uint8_t> out;
  out.push_back(1);
  // Sizes are two bytes, low byte first: a width of 300 is stored as 2C 01 hex.
  out.push_back(uint8_t(img.w & 0xff));
  out.push_back(uint8_t(img.w >> 8));
  out.push_back(uint8_t(img.h & 0xff));
  out.push_back(uint8_t(img.h >> 8));
  for (int i = 0; i < 256; ++i) {
    out.push_back(pal.e[i].r);
    out.push_back(pal.e[i].g);
    out.push_back(pal.e[i].b);
  }
  out.insert(out.end(), img.px.begin(), img.px.end());
  // The data goes to a file beside the target and is renamed only when complete, so a failed write
  // leaves the previous file in place.
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) die("cannot write " + path);
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // The close comes first in the expression so that it runs even after a failed write; buffered
  // data may also fail only here.
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) die("cannot write " + path);
}

void write_png(const std::string& path, const Img& img, const Palette& pal, int scale) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) die("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this point, so it must be set before the calls that
  // follow.
  if (setjmp(png_jmpbuf(png))) die("cannot write " + path);
  png_init_io(png, f);
  int w = img.w * scale, h = img.h * scale;
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(size_t(w) * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Integer division repeats each pixel scale times across and down: at scale 2, columns 0 and
      // 1 both show source column 0.
      Rgb c = pal.e[img.get(x / scale, y / scale)];
      // Palette components of 0..63 are stretched to 0..255: 63 gives 255 and 32 gives 129.
      row[x * 3] = uint8_t(c.r * 255 / 63);
      row[x * 3 + 1] = uint8_t(c.g * 255 / 63);
      row[x * 3 + 2] = uint8_t(c.b * 255 / 63);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

}  // namespace art
