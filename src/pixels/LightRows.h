#pragma once

#include "Pixels.h"

namespace quill {

// to := from with `offset` (clamped to 0..255) added to red, green and blue (each at most 255)
// and alpha 255, for `width` pixels. The source's alpha is not used: premultiplied channels are
// lit as they stand. `from` and `to` may be the same row.
void lightRow(const quint32* from, quint32* to, int width, int offset);

// The same light on every row of `picture`.
void lightInPlace(PixelImage& picture, int offset);

} // namespace quill
