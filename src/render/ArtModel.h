#pragma once

#include "LogoStamp.h"

#include <QImage>

namespace quill {

// Everything that sets one conversion model apart from the other, in one place. The engine, the
// screens and the converter all read their model's settings from here.
struct ArtModel {
    // Cells are measured on "0" in the bold measuring font at this pixel size:
    // cellWidth = trunc(w + 1), rowPitch = trunc(h - pitchReduction).
    int measuringPixelSize;
    int pitchReduction;
    quint32 background; // the picture's background, opaque ARGB
    int logoKey;        // the red value of the logo pixels that are stamped
    QImage (*logo)();   // the built-in logo picture (342 x 131)
    // true: each character in its pixel's colour (premultiplied, alpha included);
    // false: every character in `ink`.
    bool colouredCells;
    quint32 ink;
    // The light the input screen applies when it opens a photo, and the converter's default
    // (text-only model; the colour-text model adds no light).
    int openingLight;
    // What an empty memo becomes before the text is prepared (colour-text model).
    const char* emptyMemoText;
};

// Model 1: the user's text in the photo's colours on dark slate grey.
inline constexpr ArtModel kColourTextModel{8, 3, 0xFF2F4F4F, 128, colourTextLogo, true, 0, 0, "X"};
// Model 2: ramp characters in black on white.
inline constexpr ArtModel kTextOnlyModel{9, 4, 0xFFFFFFFF, 230, textOnlyLogo, false, 0xFF000000, 50, ""};

} // namespace quill
