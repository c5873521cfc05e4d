#pragma once

#include "Pixels.h"

namespace quill {

// `source` scaled to width x height by area averaging in 1/16384 steps, to the bit what QImage's
// smooth scaling gives for premultiplied ARGB: both programs reduced photos with it before this
// file existed, and the pictures and text they made stay as they were. Each axis either shrinks
// (every source pixel weighs in by the part of it that the target pixel covers) or keeps or grows
// (the two nearest source pixels blended). Large pictures are scaled in row bands on Qt's global
// thread pool, unless the caller already runs in it. Empty when the source or the size is.
PixelImage areaScaled(PixelView source, int width, int height);

} // namespace quill
