#pragma once

#include "GridPlan.h"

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

// A lit copy of `picture` (any format), with its device pixel ratio: for a preview.
QImage litPicture(const QImage& picture, int offset);

// The work picture of `photo` lit (see reduceToFit): to the bit the reduction of the whole photo
// lit, without a lit copy of it (see the PixelView form).
WorkPicture litReducedToFit(const QImage& photo, int offset, int limit = kSizeLimit);

} // namespace quill
