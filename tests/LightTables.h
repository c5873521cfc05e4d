#pragma once

// The light's expected values, shared by the light pass's own test and the input screen's test.
#include <QtGlobal>

namespace light_tables {

// A premultiplied source pixel, the offset added, and the lit pixel it must give.
struct LitPixel {
    const char* name;
    quint32 source;
    int offset;
    quint32 lit;
};

inline constexpr LitPixel kLitPixels[] = {
    {"200,100,0 at 50 adds to each channel", 0xFFC86400u, 50, 0xFFFA9632u},
    {"230,255,10 at 50 caps at 255", 0xFFE6FF0Au, 50, 0xFFFFFF3Cu},
    {"opaque at 0 unchanged", 0xFF123456u, 0, 0xFF123456u},
    {"translucent at 0 only becomes opaque", 0x80402010u, 0, 0xFF402010u},
    {"transparent at 50 is grey 50", 0x00000000u, 50, 0xFF323232u},
    {"half transparent keeps its premultiplied channels", 0x80804020u, 50, 0xFFB27252u},
    {"half transparent, another colour", 0x80643200u, 50, 0xFF966432u},
    {"white at 100", 0xFFFFFFFFu, 100, 0xFFFFFFFFu},
    {"black at 100", 0xFF000000u, 100, 0xFF646464u},
};

// A track-bar value and the whole offset it gives. `onTheTrack`: the track bar (hundredths of a
// unit from 0 to 100) holds the value exactly, so the screen can be set to it.
struct TrackValue {
    const char* name;
    double value;
    int offset;
    bool onTheTrack;
};

inline constexpr TrackValue kTrackValues[] = {
    {"37.96 cuts toward zero", 37.96, 37, true},
    {"99.99", 99.99, 99, true},
    {"100", 100.0, 100, true},
    {"0.01", 0.01, 0, true},
    {"0", 0.0, 0, true},
    {"tiny", 0.000009, 0, false},
    {"below range", -3.0, 0, false},
    {"above range", 180.0, 100, false},
};

} // namespace light_tables
