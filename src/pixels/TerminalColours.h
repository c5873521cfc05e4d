#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace quill {

// The colours a terminal can show.
enum class ColourDepth { Full, Palette256, Palette16, None };

// What the environment says of the terminal's colours (no-color.org, COLORTERM, TERM).
struct ColourEnvironment {
    QByteArray noColor;   // NO_COLOR
    QByteArray colorTerm; // COLORTERM
    QByteArray term;      // TERM
    bool isTerminal = false; // standard output is a terminal
};

// NO_COLOR set and not empty: none; COLORTERM truecolor or 24bit: full; TERM ending in -256color:
// 256; a terminal otherwise: 16; anything else (ANSI text to a file or pipe): full.
ColourDepth colourDepthFor(const ColourEnvironment& environment);

// The entry of the terminal's palette nearest to an opaque colour (0xRRGGBB) in OKLab: of the
// 256-colour cube and grey ramp (16..255), or of the 16 standard colours (0..15, xterm's values).
int nearestPaletteEntry(quint32 rgb, ColourDepth depth);

// The colour of a palette entry as xterm shows it, 0xFFRRGGBB.
quint32 paletteColour(int entry);

// The SGR sequence that sets the foreground (or background) to the colour at this depth: 38;2;R;G;B,
// 38;5;N, or 30..37 / 90..97 (40..47 / 100..107); empty for ColourDepth::None.
QByteArray sgrColour(quint32 rgb, ColourDepth depth, bool background);

} // namespace quill
