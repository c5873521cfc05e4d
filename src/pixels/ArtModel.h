#pragma once

#include <QtGlobal>

#include <optional>

namespace quill {

// Which built-in logo a model stamps on its pictures (the pictures themselves: LogoStamp.h).
enum class ModelLogo { ColourText, TextOnly };

// Everything that sets one conversion model apart from the other, in one place. The engine, the
// screens and the converter all read their model's settings from here.
struct ArtModel {
    // Cells are measured on "0" in the bold measuring font at this pixel size:
    // cellWidth = trunc(w + 1), rowPitch = trunc(h - pitchReduction).
    int measuringPixelSize;
    int pitchReduction;
    quint32 background; // the picture's background, opaque ARGB
    int logoKey;        // the red value of the logo pixels that are stamped
    ModelLogo logo;     // the built-in logo picture (LogoStamp.h)
    // true: each character in its pixel's colour (premultiplied, alpha included);
    // false: every character in `ink`.
    bool colouredCells;
    quint32 ink;
    // The light the input screen applies when it opens a photo, and the converter's default; none
    // for the colour-text model, which adds no light.
    std::optional<int> openingLight;
    // What an empty memo becomes before the text is prepared (colour-text model).
    const char* emptyMemoText;
};

// Model 1: the user's text in the photo's colours on dark slate grey.
inline constexpr ArtModel kColourTextModel{
    .measuringPixelSize = 8,
    .pitchReduction = 3,
    .background = 0xFF2F4F4F, // dark slate grey
    .logoKey = 128,
    .logo = ModelLogo::ColourText,
    .colouredCells = true,
    .ink = 0,
    .openingLight = std::nullopt,
    .emptyMemoText = "X",
};
// Model 2: ramp characters in black on white.
inline constexpr ArtModel kTextOnlyModel{
    .measuringPixelSize = 9,
    .pitchReduction = 4,
    .background = 0xFFFFFFFF, // white
    .logoKey = 230,
    .logo = ModelLogo::TextOnly,
    .colouredCells = false,
    .ink = 0xFF000000, // black
    .openingLight = 50,
    .emptyMemoText = "",
};

} // namespace quill
