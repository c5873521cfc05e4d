#pragma once

#include "ArtGrid.h"
#include "ArtModel.h"
#include "CellArt.h"
#include "CellChoice.h"
#include "DecodeLimits.h"
#include "GridPlan.h"
#include "Outputs.h"
#include "PrintOptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace quill {

enum class Model { Text, Colour };

// The most light the text model adds (the input screen's track bar ends there).
inline constexpr int kMostLight = 100;

// The largest --width: the text model's picture is then 6000 x 7000 pixels.
inline constexpr int kLargestWidth = 1000;

// What one photo's conversion is asked for: the model, its settings and the outputs. The same
// for every photo of a run; the converter's side and the drawing module's both read it.
struct ConversionOptions {
    Model model = Model::Text;
    Channel channel = Channel::Red;
    int light = *kTextOnlyModel.openingLight; // what the input screen applies on opening a photo
    std::optional<QString> text; // colour model: the memo's text before upper-casing

    // Options that change the art; their defaults give the desktop program's result.
    QByteArray ramp;        // --ramp: dark to light, spread evenly; empty: the program's own ramp
    double textAspect = 0;  // --text-aspect: thins the text rows; 0 keeps every row
    int width = kSizeLimit; // --width: the square a photo is reduced to fit
    // --exact: decode photos in full and light the full picture, as the desktop program does,
    // instead of decoding a JPEG at a reduced scale.
    bool exact = false;
    int scale = 1;       // --scale: pictures, SVG and the art-sized PDF page with cells this many times larger
    Paper paper;         // --page, --margin: the PDF's page
    int dotsPerInch = 0; // --dpi: the density the JPEG and PNG files state; 0 leaves it as it is
    // Text model: --invert draws light characters on black, the ramp read the other way;
    // --colour draws each character in its pixel's colour (after the light).
    bool invert = false;
    bool colourCells = false;
    // Text model: the ways to art that looks more like its photo (--faithful, --keep-proportions);
    // all off gives the model's own cells.
    FaithfulChoice faithful;

    // The text outputs (--txt, --ansi, --html, the terminal): fitted into textCells (columns x
    // rows; a side of 0 does not limit; both 0: one cell per pixel) with the photo's proportions,
    // a cell being cellAspect times as wide as it is high; drawn in `symbols`; ANSI in `colours`.
    QSize textCells;
    double cellAspect = 0.5;
    Symbols symbols = Symbols::Ascii;
    ColourDepth colours = ColourDepth::Full;

    QList<OutputKind> outputs; // what each photo is turned into, in the table's order

    // The most one decode may take (--memory, when below the loader's own limit), and the run's
    // budget each photo's decode reserves its memory from (none for one photo).
    qint64 decodeBudget = kDecodeByteBudget;
    DecodeMemory* decodeMemory = nullptr;

    bool wants(OutputKind kind) const { return outputs.contains(kind); }
    bool fitsText() const { return textCells.width() > 0 || textCells.height() > 0; }
    // Text outputs made from cells of their own rather than the pictures' grid.
    bool hasOwnTextCells() const { return fitsText() || symbols != Symbols::Ascii; }
    // Drawing or measuring cells needs the bundled fonts (see the table of outputs).
    bool needsFonts() const;
    // The colour model's text as the memo would hold it: upper-cased, the default passage when
    // none is given, the model's empty-memo text when it is empty.
    QString memoText() const;
};

} // namespace quill
