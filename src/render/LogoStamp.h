#pragma once

#include "ArtModel.h"

#include <QImage>

namespace quill {

// Copies every logo pixel whose red component equals `key`, alpha included and unblended, into
// the top-left corner of `art`; only the part that fits inside `art` is copied.
void LogoStamp(QImage& art, const QImage& logo, int key);

// The built-in 342 x 131 logos, as ARGB32 premultiplied.
QImage colourTextLogo();
QImage textOnlyLogo();
// The logo of a model.
QImage logoOf(const ArtModel& model);

} // namespace quill
