#pragma once

#include "ArtModel.h"

#include <QImage>
#include <QSize>

namespace quill {

// Copies every logo pixel whose red component equals `key`, alpha included and unblended, into
// the top-left corner of `art`; only the part that fits inside `art` is copied.
void LogoStamp(QImage& art, const QImage& logo, int key);

// The size of both built-in logos (tools/make-logos draws them at it).
inline constexpr QSize kLogoSize{342, 131};

// The built-in logos, kLogoSize each, as ARGB32 premultiplied.
QImage colourTextLogo();
QImage textOnlyLogo();
// The logo of a model.
QImage logoOf(const ArtModel& model);

} // namespace quill
