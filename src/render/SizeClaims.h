#pragma once

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

namespace quill {

// Whether a file can hold the picture its header claims: false when it has fewer bytes than the
// claimed pixels need at the best compression its format allows (for a few codecs with no such
// limit, at a compression no real file reaches). Lets a header that lies about the size fail
// before the decoder allocates the picture. `format` is Qt's name for the decoder ("png", "gif",
// "bmp", "tiff", "ico"); for an icon, `image` is the picture of the file that will be read (and
// the directory must fit the file). True when the header cannot be read (the decoder then
// decides), except where noted below: those fail.
//
// Beyond the header, each format's data is walked without decoding it, so that no decoder's work
// can outgrow the file:
// - GIF: the signature and a screen of some size; the first frame whole (its blocks within the
//   file, its LZW minimum code size at most 8), its data no more than its pixels can need and no less than they can take; the screen
//   outside the first frame (empty in the picture) at most kUndescribedPixels.
// - BMP, run-length coded: the pixels the codes give, counted up to the end of the bitmap; the
//   pixels they leave out at most kUndescribedPixels.
// - TIFF, classic and BigTIFF: every strip or tile of the first directory within the file and
//   able to hold its own rows at its codec's best compression.
bool bytesCanHoldClaim(const QByteArray& bytes, const char* format, int image = 0);

// The same for a file: reads it from the start, never more than its size. Leaves the file's
// position where it was.
bool fileCanHoldClaim(QIODevice& file, const char* format, int image = 0);

// A picture's pixels that no data describes (a GIF's screen outside its first frame, a run-length
// bitmap's skipped pixels) cost memory as any others: a file may leave at most this many so.
inline constexpr qint64 kUndescribedPixels = qint64(1) << 22;

// Where a GIF's first frame ends (the byte after its last block); -1 when it does not end within
// the bytes.
qsizetype gifFirstFrameEnd(const QByteArray& bytes);

} // namespace quill
