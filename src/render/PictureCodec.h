#pragma once

#include <QByteArray>
#include <QImage>

namespace quill {

// JPEG quality of saved results: high enough that 8-pixel characters stay crisp.
inline constexpr int kJpegQuality = 95;

// Encodes a picture as a JPEG or PNG file's bytes; throws "Saving bitmap failed." on failure.
// An opaque picture's PNG is writeOpaquePng's (grey or RGB); a translucent one's is Qt's writer's.
QByteArray encodeJpeg(const QImage& picture);
QByteArray encodePng(const QImage& picture);

// Sets the density a PNG (pHYs) or JPEG (JFIF) file of `picture` states, for print programs to
// size it by: `dotsPerInch` dots per inch, in the file's own unit (dots per metre for PNG, whole
// dots per inch for JPEG). 0 leaves the picture's density as it is.
void setDotsPerInch(QImage& picture, int dotsPerInch);

// The picture a viewer gets: the PNG round trip of `art`, pixel for pixel the same.
// Throws "Saving bitmap failed." or "Loading bitmap failed.".
QImage pngRoundTrip(const QImage& art);

// What a result window's viewer shows of `art`: its PNG round trip, which is `art` itself when
// every pixel is opaque (the trip then changes nothing, and costs a whole encode and decode).
QImage viewerPicture(const QImage& art);

} // namespace quill
