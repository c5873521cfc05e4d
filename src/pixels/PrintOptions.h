#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

namespace quill {

// The largest --scale: the text model's 333-wide picture is then about 16,000 pixels wide.
inline constexpr int kLargestScale = 8;

// The margin around the art on paper unless one is asked for.
inline constexpr double kDefaultMarginMillimetres = 10;

// The largest page side many PDF readers open: 14,400 points, 200 inches.
inline constexpr double kLargestPagePoints = 14400;
inline constexpr double kLargestPaperMillimetres = kLargestPagePoints / 72 * 25.4;

// The largest density a JPEG can state (its JFIF field holds 16 bits).
inline constexpr int kLargestDotsPerInch = 65535;

// The PDF's page: the art's own size, or a sheet of paper on which the art is fitted inside the
// margins and centred, the sheet turned to the art's orientation. A margin of 0 spreads the art's
// background to the sheet's edges; any other margin stays white.
struct Paper {
    QSizeF millimetres; // upright; empty for the art's own size
    double marginMillimetres = kDefaultMarginMillimetres;

    bool isArtSized() const { return millimetres.isEmpty(); }
    friend bool operator==(const Paper&, const Paper&) = default;
};

// The paper of a name: a0 to a5, letter, legal, tabloid (any case), or a size in millimetres
// written WxHmm (e.g. 500x700mm, each side above 0 and at most kLargestPaperMillimetres).
// Nothing for anything else.
std::optional<QSizeF> paperNamed(const QString& name);

// The sheets paperNamed knows by name: "a0", ..., "tabloid".
QStringList sheetNames();

// The names paperNamed knows, for messages and help.
inline constexpr char kPaperNames[] = "a0 to a5, letter, legal, tabloid or WxHmm";

} // namespace quill
