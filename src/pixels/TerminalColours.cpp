/*
 * Chooses from the environment how many colours to write, then writes colours as escape sequences
 * at that depth. For the palette depths sgrColour asks nearestPaletteEntry, which measures
 * distances in OKLab against the palette's entries, converted once on first use and shared after
 * that. Those entries come from paletteColour, so changing it also changes which entry is picked.
 */
#include "TerminalColours.h"

#include <array>
#include <cmath>

namespace quill {
namespace {

struct Lab {
    float l, a, b;
};

float linear(quint32 channel)
{
    const float c = float(channel) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Björn Ottosson's OKLab: distances in it follow seen differences far better than in RGB.
Lab oklab(quint32 rgb)
{
    // The matrices expect linear light, so the sRGB curve is undone first. Bits above the low 24
    // are masked away, so an alpha byte makes no difference.
    const float r = linear((rgb >> 16) & 0xFF), g = linear((rgb >> 8) & 0xFF), b = linear(rgb & 0xFF);
    const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
            1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
            0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

// xterm's default 16 colours.
constexpr std::array<quint32, 16> kStandardColours = {
    0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd, 0x00cdcd, 0xe5e5e5,
    0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00, 0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff,
};

// Uneven steps: 95 from the first level to the second, then 40 each.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

struct PaletteLab {
    std::array<Lab, 256> entries;
    PaletteLab()
    {
        for (int i = 0; i < 256; ++i)
            entries[size_t(i)] = oklab(paletteColour(i));
    }
};

const PaletteLab& paletteLab()
{
    static const PaletteLab palette;
    return palette;
}

} // namespace

ColourDepth colourDepthFor(const ColourEnvironment& environment)
{
    if (!environment.noColor.isEmpty())
        return ColourDepth::None;
    // COLORTERM goes before TERM: a terminal with full colour often still calls itself
    // xterm-256color.
    if (environment.colorTerm == "truecolor" || environment.colorTerm == "24bit")
        return ColourDepth::Full;
    if (environment.term.endsWith("-256color"))
        return ColourDepth::Palette256;
    return environment.isTerminal ? ColourDepth::Palette16 : ColourDepth::Full;
}

quint32 paletteColour(int entry)
{
    if (entry < 16)
        return 0xFF000000u | kStandardColours[size_t(entry)];
    if (entry < 232) {
        // The cube counts in base 6, red slowest: entry 208 gives i = 192, so levels 5, 2 and 0,
        // which are 255, 135 and 0.
        const int i = entry - 16;
        return 0xFF000000u | quint32(kCubeLevels[size_t(i / 36)]) << 16 | quint32(kCubeLevels[size_t(i / 6 % 6)]) << 8
               | quint32(kCubeLevels[size_t(i % 6)]);
    }
    // 24 greys, from 8 (entry 232) to 238 (entry 255); a larger entry is out of range.
    const quint32 grey = quint32(8 + 10 * (entry - 232));
    return 0xFF000000u | grey << 16 | grey << 8 | grey;
}

int nearestPaletteEntry(quint32 rgb, ColourDepth depth)
{
    const Lab wanted = oklab(rgb);
    // Entries 0..15 are left out at 256 colours, as users can often recolour them in their
    // terminal.
    const int first = depth == ColourDepth::Palette16 ? 0 : 16;
    const int end = depth == ColourDepth::Palette16 ? 16 : 256;
    int best = first;
    float bestDistance = 1e9f;
    for (int i = first; i < end; ++i) {
        const Lab& entry = paletteLab().entries[size_t(i)];
        const float dl = entry.l - wanted.l, da = entry.a - wanted.a, db = entry.b - wanted.b;
        // The squared distance orders the entries as the distance itself would, without a root.
        const float distance = dl * dl + da * da + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

QByteArray sgrColour(quint32 rgb, ColourDepth depth, bool background)
{
    switch (depth) {
    case ColourDepth::Full:
        return (background ? "\x1b[48;2;" : "\x1b[38;2;") + QByteArray::number((rgb >> 16) & 0xFF) + ';'
               + QByteArray::number((rgb >> 8) & 0xFF) + ';' + QByteArray::number(rgb & 0xFF) + 'm';
    case ColourDepth::Palette256:
        return (background ? "\x1b[48;5;" : "\x1b[38;5;") + QByteArray::number(nearestPaletteEntry(rgb, depth)) + 'm';
    case ColourDepth::Palette16: {
        const int entry = nearestPaletteEntry(rgb, depth);
        // Entry 1 becomes 31 and entry 9 becomes 91; a background adds 10, giving 41 and 101.
        const int code = (entry < 8 ? 30 + entry : 90 + entry - 8) + (background ? 10 : 0);
        return "\x1b[" + QByteArray::number(code) + 'm';
    }
    case ColourDepth::None: break;
    }
    return {};
}

} // namespace quill
