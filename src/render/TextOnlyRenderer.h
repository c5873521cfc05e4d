#pragma once

#include "CharacterRamp.h"
#include "GridRenderer.h"
#include "LogoStamp.h"

#include <QByteArray>
#include <QImage>

namespace quill {

// The channel the ramp reads, in the order the input screen lists them.
enum class Channel { Red = 0, Blue = 1, Green = 2 };

inline quint8 channelValue(quint32 pixel, Channel channel)
{
    switch (channel) {
    case Channel::Red: return quint8(pixel >> 16);
    case Channel::Blue: return quint8(pixel);
    case Channel::Green: return quint8(pixel >> 8);
    }
    return quint8(pixel >> 16);
}

struct TextOnlyOptions {
    Channel channel = Channel::Red;
    int sizeLimit = kSizeLimit;
    RampTable ramp = characterRampTable(); // the character of each channel value
};

struct TextOnlyArt {
    RenderOutcome outcome = RenderOutcome::NoContent;
    GridPlan plan;
    QImage ArtBitmap;  // black ramp characters on white with the logo; null when nothing was drawn
    QByteArray ArtText; // one line per row of cells, each ended by CR LF; empty when nothing was drawn
};

// The text-only model: every cell shows the ramp character of one channel of its pixel.
TextOnlyArt renderTextOnly(const QImage& litPhoto, const TextOnlyOptions& options = {},
                           const QImage& logo = textOnlyLogo());

// The same art as text alone: no fonts and no drawing, so it runs without a GUI.
TextOnlyArt composeTextOnly(const QImage& litPhoto, const TextOnlyOptions& options = {});

// Text rows (each ended by CR LF) thinned for reading in an editor, whose characters are about
// `textAspect` times as wide as their lines are high: keeps round(rows x textAspect) rows, at
// least one, each the row at the middle of its share. A textAspect outside 0 < r < 1 keeps
// every row.
QByteArray sampleTextRows(const QByteArray& artText, double textAspect);

} // namespace quill
