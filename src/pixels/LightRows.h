#pragma once

#include "GridPlan.h"
#include "Pixels.h"

namespace quill {

// to := from with `offset` (clamped to 0..255) added to red, green and blue (each at most 255)
// and alpha 255, for `width` pixels. The source's alpha is not used: premultiplied channels are
// lit as they stand. `from` and `to` may be the same row.
void lightRow(const quint32* from, quint32* to, int width, int offset);

// The same light on every row of `picture`.
void lightInPlace(PixelImage& picture, int offset);

// The work picture of `photo` lit by `offset`: to the bit reduceToFit of the whole photo lit, but
// each row is lit as the reduction reads it, so the lit photo is never held whole (only a photo
// that is not reduced, or only a few pixels across, is lit as a copy first).
WorkPicture litReducedToFit(PixelView photo, int offset, int limit = kSizeLimit);

} // namespace quill
