// sdl_present.cpp - the window's picture: the presentation paths, their
// choice at start, and the present statistics (sdl_present.h).
#include "host/window/sdl_present.h"

#include <time.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace host::detail {

// ---------------------------------------------------------------- scaling

int sharp_factor(int w, int h, int dw, int dh) {
  const int k = std::max((dw + w - 1) / w, (dh + h - 1) / h);
  return std::clamp(k, 1, 4096 / w);
}

void make_scale_axis(int n, int m, int k, ScaleAxis* axis) {
  axis->src.assign(static_cast<size_t>(m), 0);
  axis->weight.assign(static_cast<size_t>(m), 0);
  if (n <= 0 || m <= 0) return;
  for (int o = 0; o < m; o++) {
    int s, w = 0;
    if (k <= 0) {
      s = static_cast<int>((2LL * o + 1) * n / (2LL * m));
    } else {
      // The centre of output pixel o in the k-times enlarged picture, and the
      // two enlarged pixels a linear scaling mixes there.
      double u = (o + 0.5) * n * k / m - 0.5;
      if (u < 0) u = 0;
      int j = static_cast<int>(u);
      double f = u - j;
      s = j / k;
      if (j + 1 < n * k && (j + 1) / k != s) w = static_cast<int>(f * 256 + 0.5);
      if (w >= 256) {
        s++;
        w = 0;
      }
    }
    axis->src[o] = static_cast<uint16_t>(std::min(s, n - 1));
    axis->weight[o] = static_cast<uint8_t>(w);
  }
}

namespace {

// p and q mixed, w/256 of q, each of the four bytes on its own.
inline uint32_t mix(uint32_t p, uint32_t q, uint32_t w) {
  const uint32_t v = 256 - w;
  const uint32_t lo = (((p & 0x00FF00FFu) * v + (q & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  const uint32_t hi =
      ((((p >> 8) & 0x00FF00FFu) * v + ((q >> 8) & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  return lo | (hi << 8);
}

void scale_row(const uint32_t* s, const ScaleAxis& xs, int x0, int x1, uint32_t* out) {
  for (int x = x0; x < x1; x++) {
    const uint32_t p = s[xs.src[x]];
    out[x] = xs.weight[x] == 0 ? p : mix(p, s[xs.src[x] + 1], xs.weight[x]);
  }
}

}  // namespace

void scale_picture(const uint32_t* src, int sw, const ScaleAxis& xs, const ScaleAxis& ys,
                   uint8_t* dst, int dst_pitch, std::vector<uint32_t>* rows) {
  scale_picture_part(src, sw, xs, ys, 0, 0, static_cast<int>(xs.src.size()),
                     static_cast<int>(ys.src.size()), dst, dst_pitch, rows);
}

void scale_picture_part(const uint32_t* src, int sw, const ScaleAxis& xs, const ScaleAxis& ys,
                        int x0, int y0, int x1, int y1, uint8_t* dst, int dst_pitch,
                        std::vector<uint32_t>* rows) {
  const size_t m = xs.src.size();
  if (x0 >= x1 || y0 >= y1) return;
  const size_t bytes = static_cast<size_t>(x1 - x0) * 4;
  // Two scaled source rows kept, by the source row they came from.
  rows->resize(2 * m);
  uint32_t* cached[2] = {rows->data(), rows->data() + m};
  int cached_row[2] = {-1, -1};
  auto scaled = [&](int r) -> const uint32_t* {
    for (int i = 0; i < 2; i++)
      if (cached_row[i] == r) return cached[i];
    // Keep the row the next output row is likely to need (the lower one).
    const int slot = cached_row[0] < cached_row[1] ? 0 : 1;
    scale_row(src + static_cast<size_t>(r) * sw, xs, x0, x1, cached[slot]);
    cached_row[slot] = r;
    return cached[slot];
  };
  for (int y = y0; y < y1; y++) {
    uint8_t* out = dst + static_cast<size_t>(y) * dst_pitch + static_cast<size_t>(x0) * 4;
    if (y > y0 && ys.src[y] == ys.src[y - 1] && ys.weight[y] == ys.weight[y - 1]) {
      std::memcpy(out, out - dst_pitch, bytes);  // the same row again
      continue;
    }
    const uint32_t* a = scaled(ys.src[y]);
    if (ys.weight[y] == 0) {
      std::memcpy(out, a + x0, bytes);
      continue;
    }
    const uint32_t* b = scaled(ys.src[y] + 1);
    a = scaled(ys.src[y]);  // (still cached: two slots)
    uint32_t* o32 = reinterpret_cast<uint32_t*>(out);
    for (int x = x0; x < x1; x++) o32[x - x0] = mix(a[x], b[x], ys.weight[y]);
  }
}

void scale_axis_span(const ScaleAxis& axis, int first, int last, int* from, int* to) {
  const int m = static_cast<int>(axis.src.size());
  *from = *to = 0;
  int o = 0;
  // Output pixel o reads source pixel src[o], and the one after it when it blends.
  while (o < m && axis.src[o] + (axis.weight[o] != 0 ? 1 : 0) < first) o++;
  int e = o;
  while (e < m && axis.src[e] <= last) e++;
  if (e > o) {
    *from = o;
    *to = e;
  }
}

SDL_Rect changed_rect(const uint8_t* a, const uint8_t* b, int w, int h) {
  const size_t row = static_cast<size_t>(w) * 3;
  int top = -1, bottom = -1;
  size_t left = row, right = 0;  // bytes: [left, right)
  for (int y = 0; y < h; y++) {
    const uint8_t* p = a + y * row;
    const uint8_t* q = b + y * row;
    if (std::memcmp(p, q, row) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    size_t l = 0;
    while (p[l] == q[l]) l++;
    size_t r = row;
    while (p[r - 1] == q[r - 1]) r--;
    left = std::min(left, l);
    right = std::max(right, r);
  }
  if (top < 0) return SDL_Rect{0, 0, 0, 0};
  const int x0 = static_cast<int>(left / 3), x1 = static_cast<int>((right + 2) / 3);
  return SDL_Rect{x0, top, x1 - x0, bottom - top + 1};
}

// ---------------------------------------------------------------- presenting

namespace {

using Clock = std::chrono::steady_clock;

// A present that takes longer than this leaves too little of the 1/70 s
// frame (14.3 ms) for the program and for the window system: the path is
// then a cheaper one.
constexpr double kBudgetSeconds = 0.004;

SDL_Window* g_window = nullptr;
RenderPath g_path = RenderPath::Sharp;
bool g_path_chosen = false;  // --render named it: never changed
bool g_integer_scale = false;
bool g_stats = false;
bool g_dirty = true;    // the window needs drawing whatever the picture is
bool g_pending = true;  // a changed picture was not shown yet
bool g_first_done = false;

// Renderer (sharp).
SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_graphics_tex = nullptr;
SDL_Texture* g_text_tex = nullptr;
SDL_Texture* g_upscaled = nullptr;
int g_up_w = 0, g_up_h = 0;

// Window surface (integer, nearest).
SDL_Surface* g_shadow = nullptr;  // when the window's pixels are not 8 bits a channel
int g_surf_w = 0, g_surf_h = 0;
ScaleAxis g_xs, g_ys;
int g_axes_key[5] = {};
std::vector<uint32_t> g_src32, g_rows;  // the picture in the window's pixel format
int g_src32_key[4] = {};                // for w, h and the format's shifts and alpha

ScreenPicture g_pic;               // the picture now
std::vector<uint8_t> g_shown;      // the picture last shown (as in g_pic.rgb)
int g_shown_w = 0, g_shown_h = 0;  // 0: none
std::vector<uint8_t> g_snap;

// Statistics.
uint64_t g_frames = 0, g_presents = 0, g_drops = 0;
double g_worst = 0, g_expected = 0;
// The processor's own time for the scaling pass (not the time waiting for
// the window system, nor for a busy machine): what decides integer or nearest.
double g_scale_cpu = 0;
uint64_t g_scales = 0;

double thread_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
Clock::time_point g_stats_at{};

// What the picture is made of; when none of it changed, neither did the picture.
bool screen_unchanged() {
  const bool text = video_mode == VideoMode::Text;
  const size_t n = text ? 4000 : 64000;
  uint8_t state[8] = {static_cast<uint8_t>(video_mode),
                      screen_on,
                      text_blink,
                      cursor_x,
                      cursor_y,
                      cursor_visible,
                      static_cast<uint8_t>(text ? (frame_count() / 8) % 4 : 0),
                      0};
  const uint8_t* mem = text ? TEXTMEM : VGA;
  bool same = g_snap.size() == n + 768 + 8 && std::memcmp(g_snap.data(), mem, n) == 0 &&
              std::memcmp(g_snap.data() + n, DAC, 768) == 0 &&
              std::memcmp(g_snap.data() + n + 768, state, 8) == 0;
  if (!same) {
    g_snap.resize(n + 768 + 8);
    std::memcpy(g_snap.data(), mem, n);
    std::memcpy(g_snap.data() + n, DAC, 768);
    std::memcpy(g_snap.data() + n + 768, state, 8);
  }
  return same;
}

bool software_renderer(SDL_Renderer* r) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0) return false;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (info.name != nullptr && SDL_strcasecmp(info.name, "software") == 0) return true;
  if (info.name == nullptr || SDL_strncasecmp(info.name, "opengl", 6) != 0) return false;
  // An OpenGL renderer: the driver's own name says whether it draws on the
  // processor (Mesa's llvmpipe and softpipe, the old swrast).
  using GetString = const unsigned char* (*)(unsigned int);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  const char* name = reinterpret_cast<const char*>(get_string(0x1F01));  // GL_RENDERER
  if (name == nullptr) return false;
  std::string n = name;
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n.find("llvmpipe") != std::string::npos || n.find("softpipe") != std::string::npos ||
         n.find("swrast") != std::string::npos || n.find("software") != std::string::npos;
}

// Waits until the renderer has drawn what it was given (for timing it).
void renderer_finish() {
  SDL_RenderFlush(g_renderer);
  using Finish = void (*)();
  auto finish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
  if (finish != nullptr) finish();
}

bool open_renderer() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_ACCELERATED);
  if (g_renderer == nullptr) g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_SOFTWARE);
  if (g_renderer == nullptr) return false;
  g_graphics_tex =
      SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, 320, 200);
  g_text_tex =
      SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, 640, 200);
  SDL_SetTextureScaleMode(g_graphics_tex, SDL_ScaleModeNearest);
  SDL_SetTextureScaleMode(g_text_tex, SDL_ScaleModeNearest);
  return true;
}

void close_renderer() {
  if (g_renderer != nullptr) SDL_DestroyRenderer(g_renderer);  // and its textures
  g_renderer = nullptr;
  g_graphics_tex = g_text_tex = g_upscaled = nullptr;
  g_up_w = g_up_h = 0;
}

// A picture scaled by a fraction (200 rows to 720 is 3.6 each) shows
// pixels of unequal size when scaled to the nearest pixel. So it is first
// enlarged by a whole factor, pixel for pixel, then smoothly scaled the rest
// of the way: every pixel keeps its size and only its edges are blended.
SDL_Texture* sharp_upscale(SDL_Texture* tex, int w, int h, const SDL_Rect& dst) {
  if (g_integer_scale || !SDL_RenderTargetSupported(g_renderer)) return tex;
  const int k = sharp_factor(w, h, dst.w, dst.h);
  if (dst.w % w == 0 && dst.h % h == 0) return tex;  // whole factors already
  if (g_upscaled == nullptr || g_up_w != w * k || g_up_h != h * k) {
    if (g_upscaled != nullptr) SDL_DestroyTexture(g_upscaled);
    g_upscaled = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                   w * k, h * k);
    if (g_upscaled == nullptr) return tex;
    SDL_SetTextureScaleMode(g_upscaled, SDL_ScaleModeLinear);
    g_up_w = w * k;
    g_up_h = h * k;
  }
  if (SDL_SetRenderTarget(g_renderer, g_upscaled) != 0) return tex;
  SDL_RenderCopy(g_renderer, tex, nullptr, nullptr);
  SDL_SetRenderTarget(g_renderer, nullptr);
  return g_upscaled;
}

// The renderer's passes for the picture rgb; show: swap it into the window.
void draw_renderer(const uint8_t* rgb, int w, int h, bool show) {
  SDL_Texture* tex = w == 320 ? g_graphics_tex : g_text_tex;
  SDL_UpdateTexture(tex, nullptr, rgb, w * 3);
  int ow, oh;
  SDL_GetRendererOutputSize(g_renderer, &ow, &oh);
  SDL_Rect dst = present_picture_rect(ow, oh);
  SDL_Texture* shown = sharp_upscale(tex, w, h, dst);
  SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
  SDL_RenderClear(g_renderer);
  SDL_RenderCopy(g_renderer, shown, nullptr, &dst);
  if (show) SDL_RenderPresent(g_renderer);
}

// The processor's pass for the picture rgb, into the window's buffer; show:
// hand it to the window system. Only the pixels that changed source pixels
// reach are drawn again, unless the whole window needs drawing.
bool draw_surface(const uint8_t* rgb, int w, int h, SDL_Rect changed, bool show) {
  SDL_Surface* surf = SDL_GetWindowSurface(g_window);
  if (surf == nullptr) return false;
  const bool direct = surf->format->BytesPerPixel == 4 && surf->format->Rloss == 0 &&
                      surf->format->Gloss == 0 && surf->format->Bloss == 0;
  SDL_Surface* target = surf;
  if (!direct) {
    if (g_shadow == nullptr || g_shadow->w != surf->w || g_shadow->h != surf->h) {
      if (g_shadow != nullptr) SDL_FreeSurface(g_shadow);
      g_shadow = SDL_CreateRGBSurfaceWithFormat(0, surf->w, surf->h, 32, SDL_PIXELFORMAT_XRGB8888);
      if (g_shadow == nullptr) return false;
    }
    target = g_shadow;
  }
  const bool resized = surf->w != g_surf_w || surf->h != g_surf_h;
  g_surf_w = surf->w;
  g_surf_h = surf->h;
  const SDL_Rect r = present_picture_rect(surf->w, surf->h);
  if (r.w <= 0 || r.h <= 0) return true;
  const SDL_PixelFormat* f = target->format;
  // The sharp path's look: its whole factor, and no blending where it has
  // none (--scale, or whole factors both ways).
  int k = 0;
  if (g_path == RenderPath::Integer && !g_integer_scale && (r.w % w != 0 || r.h % h != 0))
    k = sharp_factor(w, h, r.w, r.h);
  const int key[5] = {w, h, r.w, r.h, k};
  bool whole = resized || g_dirty || target != surf;
  if (std::memcmp(key, g_axes_key, sizeof key) != 0) {
    make_scale_axis(w, r.w, k, &g_xs);
    make_scale_axis(h, r.h, k, &g_ys);
    std::memcpy(g_axes_key, key, sizeof key);
    whole = true;
  }
  // The picture in the window's own pixel format (the changed part of it
  // when the rest is already there).
  const int format_key[4] = {w, h, f->Rshift | f->Gshift << 8 | f->Bshift << 16,
                             static_cast<int>(f->Amask)};
  if (std::memcmp(format_key, g_src32_key, sizeof format_key) != 0) {
    g_src32.resize(static_cast<size_t>(w) * h);
    std::memcpy(g_src32_key, format_key, sizeof format_key);
    whole = true;
  }
  if (whole) changed = SDL_Rect{0, 0, w, h};
  if (changed.w <= 0 || changed.h <= 0) return true;
  const uint32_t opaque = f->Amask;
  for (int y = changed.y; y < changed.y + changed.h; y++) {
    for (int x = changed.x; x < changed.x + changed.w; x++) {
      const size_t i = static_cast<size_t>(y) * w + x;
      const uint8_t* p = &rgb[i * 3];
      g_src32[i] = (static_cast<uint32_t>(p[0]) << f->Rshift) |
                   (static_cast<uint32_t>(p[1]) << f->Gshift) |
                   (static_cast<uint32_t>(p[2]) << f->Bshift) | opaque;
    }
  }
  int x0, x1, y0, y1;
  scale_axis_span(g_xs, changed.x, changed.x + changed.w - 1, &x0, &x1);
  scale_axis_span(g_ys, changed.y, changed.y + changed.h - 1, &y0, &y1);
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  if (whole) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  uint8_t* at = static_cast<uint8_t*>(target->pixels) + static_cast<size_t>(r.y) * target->pitch +
                static_cast<size_t>(r.x) * 4;
  const double c0 = thread_seconds();
  scale_picture_part(g_src32.data(), w, g_xs, g_ys, x0, y0, x1, y1, at, target->pitch, &g_rows);
  const double c = thread_seconds() - c0;
  // The whole pass's cost is what decides integer or nearest.
  if (whole) g_scale_cpu = g_scales++ == 0 ? c : g_scale_cpu * 0.875 + c * 0.125;
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (target != surf) SDL_BlitSurface(target, nullptr, surf, nullptr);
  if (!show) return true;
  if (whole) return SDL_UpdateWindowSurface(g_window) == 0;
  const SDL_Rect part{r.x + x0, r.y + y0, x1 - x0, y1 - y0};
  return SDL_UpdateWindowSurfaceRects(g_window, &part, 1) == 0;
}

bool open_surface() {
  // The window's own buffer, not one drawn through a GL texture (SDL's
  // default on X11): a software GL would scale it again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_GetWindowSurface(g_window) != nullptr;
}

// The median of three timed draws of a black picture through the renderer,
// without showing them.
double time_renderer_draws() {
  const std::vector<uint8_t> black(320 * 200 * 3, 0);
  double t[3];
  for (double& d : t) {
    auto t0 = Clock::now();
    draw_renderer(black.data(), 320, 200, false);
    renderer_finish();
    d = std::chrono::duration<double>(Clock::now() - t0).count();
  }
  std::sort(t, t + 3);
  return t[1];
}

// The scaling pass's time over three draws into the window's buffer.
double time_surface_draws() {
  const std::vector<uint8_t> black(320 * 200 * 3, 0);
  for (int i = 0; i < 3; i++) {
    g_dirty = true;  // each a whole pass
    draw_surface(black.data(), 320, 200, SDL_Rect{}, false);
  }
  return g_scale_cpu;
}

void choose_path(const Options& opt) {
  g_path_chosen = opt.render != RenderPath::Auto;
  if (opt.render == RenderPath::Sharp) {
    g_path = RenderPath::Sharp;
    return;
  }
  if (opt.render == RenderPath::Auto && !software_renderer(g_renderer)) {
    const std::vector<uint8_t> black(320 * 200 * 3, 0);
    draw_renderer(black.data(), 320, 200, false);  // the first draw sets up what later ones reuse
    renderer_finish();
    if (time_renderer_draws() <= kBudgetSeconds) {
      g_path = RenderPath::Sharp;
      return;
    }
  }
  close_renderer();
  if (!open_surface()) {
    std::fprintf(stderr,
                 "the window has no buffer of its own (%s): it draws through the renderer\n",
                 SDL_GetError());
    g_path = RenderPath::Sharp;
    g_path_chosen = true;
    if (!open_renderer()) {
      std::fprintf(stderr, "cannot draw into the window: %s\n", SDL_GetError());
      exit_process(2);
    }
    return;
  }
  g_path = opt.render == RenderPath::Nearest ? RenderPath::Nearest : RenderPath::Integer;
  if (opt.render == RenderPath::Auto && time_surface_draws() > kBudgetSeconds)
    g_path = RenderPath::Nearest;
}

}  // namespace

void present_open(SDL_Window* window, const Options& opt) {
  g_window = window;
  g_integer_scale = opt.scale > 0;
  g_stats = opt.stats;
  if (!open_renderer()) {
    std::fprintf(stderr, "cannot draw into the window: %s\n", SDL_GetError());
    exit_process(2);
  }
  choose_path(opt);
  g_dirty = true;
  g_stats_at = Clock::now();
  if (g_stats) std::fprintf(stderr, "gv stats: path=%s\n", render_path_word(g_path));
}

void present_close() {
  if (g_stats) present_stats_line();
  close_renderer();
  if (g_shadow != nullptr) SDL_FreeSurface(g_shadow);
  g_shadow = nullptr;
  g_window = nullptr;
}

void present_invalidate() {
  g_dirty = true;
}

bool present_frame(bool force) {
  const bool same_input = screen_unchanged();
  if (same_input && !force && !g_dirty && !g_pending) return false;
  render_screen_update(&g_pic);
  const int w = g_pic.w, h = g_pic.h;
  const bool same_size = w == g_shown_w && h == g_shown_h;
  // A palette change in colours the picture does not use shows nothing new.
  const SDL_Rect changed =
      same_size ? changed_rect(g_pic.rgb.data(), g_shown.data(), w, h) : SDL_Rect{0, 0, w, h};
  if (!force && !g_dirty && changed.w == 0) {
    g_pending = false;
    return false;
  }
  const auto t0 = Clock::now();
  bool ok =
      g_path == RenderPath::Sharp
          ? (draw_renderer(g_pic.rgb.data(), w, h, true), true)
          : draw_surface(g_pic.rgb.data(), w, h, force ? SDL_Rect{0, 0, w, h} : changed, true);
  const double took = std::chrono::duration<double>(Clock::now() - t0).count();
  if (!ok) return false;  // no buffer this time (being resized): next frame
  if (same_size) {
    const size_t row = static_cast<size_t>(w) * 3;
    for (int y = changed.y; y < changed.y + changed.h; y++)
      std::memcpy(g_shown.data() + y * row + changed.x * 3,
                  g_pic.rgb.data() + y * row + changed.x * 3, static_cast<size_t>(changed.w) * 3);
  } else {
    g_shown = g_pic.rgb;
    g_shown_w = w;
    g_shown_h = h;
  }
  g_dirty = false;
  g_pending = false;
  // The first present sets up what the others reuse: it says little of them.
  if (!g_first_done) {
    g_first_done = true;
    return true;
  }
  g_presents++;
  g_worst = std::max(g_worst, took);
  g_expected = g_presents == 1 ? took : g_expected * 0.875 + took * 0.125;
  // A window made much larger can make the blended pass too slow.
  if (!g_path_chosen && g_path == RenderPath::Integer && g_scale_cpu > kBudgetSeconds &&
      g_presents > 8) {
    g_path = RenderPath::Nearest;
    g_dirty = true;
  }
  return true;
}

void present_skip() {
  if (screen_unchanged()) return;  // the same as the frame before
  if (!g_pending) {
    render_screen_update(&g_pic);
    // Nothing new would have been seen.
    if (g_pic.w == g_shown_w && g_pic.h == g_shown_h && g_pic.rgb == g_shown) return;
  }
  g_drops++;
  g_pending = true;
}

double present_expected_seconds() {
  return g_expected;
}

RenderPath present_path() {
  return g_path;
}

void present_output_size(int* w, int* h) {
  if (g_renderer != nullptr) {
    SDL_GetRendererOutputSize(g_renderer, w, h);
    return;
  }
  SDL_GetWindowSizeInPixels(g_window, w, h);
}

// The largest 4:3 rectangle in the output (in whole steps of 320 x 240
// with integer scaling), centred.
SDL_Rect present_picture_rect(int ow, int oh) {
  int w, h;
  if (g_integer_scale && ow >= 320 && oh >= 240) {
    int n = std::min(ow / 320, oh / 240);
    w = 320 * n;
    h = 240 * n;
  } else if (ow * 3 >= oh * 4) {
    h = oh;
    w = oh * 4 / 3;
  } else {
    w = ow;
    h = ow * 3 / 4;
  }
  return SDL_Rect{(ow - w) / 2, (oh - h) / 2, w, h};
}

void present_count_frame() {
  g_frames++;
  present_stats_poll();
}

void present_stats_poll() {
  if (!g_stats) return;
  const auto now = Clock::now();
  if (now - g_stats_at >= std::chrono::seconds(5)) {
    g_stats_at = now;
    present_stats_line();
  }
}

void present_stats_line() {
  std::fprintf(stderr,
               "gv stats: path=%s frames=%llu presents=%llu drops=%llu worst=%.2fms "
               "typical=%.2fms\n",
               render_path_word(g_path), static_cast<unsigned long long>(g_frames),
               static_cast<unsigned long long>(g_presents),
               static_cast<unsigned long long>(g_drops), g_worst * 1000, g_expected * 1000);
}

}  // namespace host::detail
