// sdl_present.h - the window's picture: how the 320 x 200 picture (or the
// 640 x 200 text screen) becomes pixels in the window, and what one present
// costs.
//
// Owns the presentation path, the renderer or window surface it draws with,
// the picture last shown, and the present statistics (GV_STATS=1).
//
// Three paths:
//   sharp    through the renderer: the picture enlarged pixel for pixel by a
//            whole factor into a texture, then smoothly scaled the rest of the
//            way (two passes; cheap on a GPU).
//   integer  on the processor, in one pass into the window's own buffer: each
//            picture pixel a block of whole pixels, only the pixels where two
//            blocks meet blended (the sharp look without a GPU).
//   nearest  on the processor, one pass, each window pixel the nearest
//            picture pixel (fastest; rows and columns of unequal size).
// The path is chosen at start: on a GPU renderer sharp, unless a present
// takes longer than the budget; on a software renderer (llvmpipe, softpipe,
// SDL's own) integer, or nearest when integer does not fit the budget.
// --render (GV_RENDER) names the path instead.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/backend.h"

namespace host::detail {

// ---------------------------------------------------------------- scaling

// One axis of a scaling: for each output pixel, the source pixel and the
// weight (0..255, out of 256) of the source pixel after it; 0 is a plain copy.
struct ScaleAxis {
  std::vector<uint16_t> src;
  std::vector<uint8_t> weight;
};
// n source pixels onto m output pixels: as an enlargement by the whole
// factor k followed by a linear scaling to m (weights only where two source
// pixels meet); k = 0: nearest.
void make_scale_axis(int n, int m, int k, ScaleAxis* axis);
// The whole factor the sharp look enlarges a w x h picture by for a dw x dh
// rectangle: the same on both axes, enough for the larger one.
int sharp_factor(int w, int h, int dw, int dh);

// Scales src (sw x sh pixels of 32 bits, 8 bits a channel) into dst (rows of
// dst_pitch bytes) over the axes' sizes. rows: scratch, kept between calls.
void scale_picture(const uint32_t* src, int sw, const ScaleAxis& xs, const ScaleAxis& ys,
                   uint8_t* dst, int dst_pitch, std::vector<uint32_t>* rows);
// The same for the output pixels x0 <= x < x1, y0 <= y < y1 only (dst is
// still where output pixel 0, 0 goes): the very pixels scale_picture writes
// there.
void scale_picture_part(const uint32_t* src, int sw, const ScaleAxis& xs, const ScaleAxis& ys,
                        int x0, int y0, int x1, int y1, uint8_t* dst, int dst_pitch,
                        std::vector<uint32_t>* rows);
// The output pixels [*from, *to) of an axis that source pixels first..last
// reach (the only ones a change there changes); *from == *to when none.
void scale_axis_span(const ScaleAxis& axis, int first, int last, int* from, int* to);

// The smallest rectangle holding every pixel where two w x h pictures of
// 8-bit RGB differ; w == 0 when they are the same.
SDL_Rect changed_rect(const uint8_t* a, const uint8_t* b, int w, int h);

// ---------------------------------------------------------------- presenting

// Creates what draws into the window and chooses the path. Prints why and
// calls exit_process(2) when nothing can draw into it.
void present_open(SDL_Window* window, const Options& opt);
void present_close();
// Shows the current picture. Unless forced, only when what it shows changed
// (memory, palette, display state, or the window), and on the processor's
// paths only the part of the window that changed (a blinking cursor is a few
// hundred pixels, not the window). Returns true when it presented.
bool present_frame(bool force);
// The window needs drawing again (exposed, resized, fullscreen toggled).
void present_invalidate();
// This frame's picture is not shown (its present would have made the frame
// late); counted as a drop when the picture had changed.
void present_skip();
// The time a present is expected to take, in seconds (recent presents).
double present_expected_seconds();
RenderPath present_path();
// The window's size in pixels, and the picture's rectangle in it (the
// largest 4:3 one, in whole steps of 320 x 240 with --scale).
void present_output_size(int* w, int* h);
SDL_Rect present_picture_rect(int ow, int oh);

// Statistics for GV_STATS=1: one line on stderr every few seconds and at the
// end (frames, presents, drops, the slowest present).
void present_count_frame();
// Prints the line when it is due (called at retrace waits and idle polls).
void present_stats_poll();
void present_stats_line();

}  // namespace host::detail
