#pragma once

#include "Pixels.h"

#include <functional>

namespace quill {

// `source` scaled to width x height by area averaging in 1/16384 steps, to the bit what QImage's
// smooth scaling gives for premultiplied ARGB: both programs reduced photos with it before this
// file existed, and the pictures and text they made stay as they were. Each axis either shrinks
// (every source pixel weighs in by the part of it that the target pixel covers) or keeps or grows
// (the two nearest source pixels blended). Large pictures are scaled in row bands on Qt's global
// thread pool, unless the caller already runs in it. Empty when the source or the size is.
PixelImage areaScaled(PixelView source, int width, int height);

// Makes source row `from` (width pixels) into the row the scaling reads, in `to`.
using RowPreparation = std::function<void(const quint32* from, quint32* to, int width)>;

// The same of `source` with every row prepared first (lit, for one), to the bit as preparing a
// copy of the whole picture and scaling that, but each row is prepared only as the scaling reads
// it, so the prepared picture is never held whole. Both sides must shrink.
PixelImage areaScaled(PixelView source, int width, int height, const RowPreparation& prepare);

} // namespace quill
