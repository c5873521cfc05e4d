#pragma once

#include <QImage>

namespace quill {

// The light offset a track-bar value gives: the value cut toward zero, within 0..100.
int lightOffsetFromTrackValue(double trackValue);

// lit := source with `offset` added to red, green and blue (each at most 255) and alpha 255.
// The source's alpha is not used: its premultiplied channels are lit as they stand.
// `lit` keeps its buffer when it already has the source's size, so that moving the light does
// not allocate a new full-size picture each time.
void ApplyLight(const QImage& source, QImage& lit, int offset);

// The same light on `picture` itself, for a caller that no longer needs it unlit: no second
// full-size buffer to fault in.
void lightInPlace(QImage& picture, int offset);

} // namespace quill
