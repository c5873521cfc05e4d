#pragma once

#include <QtGlobal>

namespace quill {

// An 8-bit sRGB value as linear light, 0 (black) .. 1 (white).
float linearLight(quint8 value);

// Linear light (clamped to 0..1) as the nearest 8-bit sRGB value.
quint8 encodedLight(float linear);

// The Rec. 709 luminance of an opaque pixel (0xAARRGGBB), weighed in linear light and encoded
// back as an 8-bit sRGB value: the grey the eye sees in it.
quint8 lumaValue(quint32 pixel);

} // namespace quill
