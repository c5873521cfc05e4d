#pragma once

#include <QtGlobal>

class QIODevice;

namespace quill {

// Whether a file can hold the picture its header claims: false when it has fewer bytes than the
// claimed pixels need at the best compression its format allows (for a few codecs with no such
// limit, at a compression no real file reaches). Lets a header that lies about the size fail
// before the decoder allocates the picture. True when the header cannot be read (the decoder then
// decides), except for a GIF without its signature or with an empty screen: false. `format` is Qt's name for the decoder
// ("png", "gif", "bmp", "tiff", "ico"); for an icon, `image` is the picture of the file that will
// be read (and the directory must fit the file). Leaves the file's position where it was.
bool fileCanHoldClaim(QIODevice& file, const char* format, int image = 0);

} // namespace quill
