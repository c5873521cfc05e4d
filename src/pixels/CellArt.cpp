/*
 * Builds character cells for a terminal, each with a symbol, an ink colour and a paper colour, and
 * writes them out as UTF-8. Cells come either from a composed ArtGrid, one for one, or from a
 * picture whose pixels are grouped by pixelsPerCell and turned into block or braille symbols. Both
 * ways flatten transparency onto the background first, so ink and paper are opaque. terminalText
 * then adds colour sequences, while textRowsOf writes the symbols alone.
 */
#include "CellArt.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace quill {
namespace {

constexpr char32_t kUpperHalfBlock = 0x2580;
constexpr char32_t kBrailleBlank = 0x2800;
// Indexed by the levels 0 to 4 that diffused gives when asked for five, so the two counts must
// stay equal.
constexpr char32_t kShades[] = {U' ', 0x2591, 0x2592, 0x2593, 0x2588}; // ink 0, 1/4, 1/2, 3/4, 1

// The source is premultiplied and is added whole; only the background is weighed, by what alpha
// leaves, and 127 rounds that division to the nearest. Source 100 over background 47 at alpha 128
// gives 100 + (47 x 127 + 127) / 255 = 123.
quint32 channelOver(quint32 source, quint32 background, quint32 alpha)
{
    return source + (background * (255 - alpha) + 127) / 255;
}

// Undoes the sRGB curve, so that sums and means are taken of light and not of coded values:
// channel 128 becomes about 0.22, not 0.5.
float linear(quint32 channel)
{
    const float c = float(channel) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Rec. 709 luminance in linear light, 0..1.
float luminance(quint32 rgb)
{
    return 0.2126f * linear((rgb >> 16) & 0xFF) + 0.7152f * linear((rgb >> 8) & 0xFF) + 0.0722f * linear(rgb & 0xFF);
}

// Floyd–Steinberg, serpentine: each value 0..1 becomes the nearest of `levels` steps, and what it
// misses is passed on to its neighbours, so that areas keep their ink on average.
std::vector<int> diffused(std::vector<float> values, int width, int height, int levels)
{
    // `values` is the function's own copy and doubles as the working buffer: errors are added to
    // pixels still to be visited.
    std::vector<int> chosen(values.size());
    const float steps = float(levels - 1);
    for (int y = 0; y < height; ++y) {
        const bool leftward = y % 2 == 1;
        for (int i = 0; i < width; ++i) {
            const int x = leftward ? width - 1 - i : i;
            const size_t at = size_t(y) * size_t(width) + size_t(x);
            // Errors passed on can push a value below 0 or above 1, hence the clamp. With five
            // levels, 0.6 x 4 = 2.4 gives level 2, which stands for 0.5, and 0.1 is left to pass
            // on.
            const int level = std::clamp(int(std::lround(values[at] * steps)), 0, levels - 1);
            chosen[at] = level;
            const float error = values[at] - float(level) / steps;
            const int ahead = leftward ? -1 : 1;
            auto pass = [&](int dx, int dy, float share) {
                const int nx = x + dx, ny = y + dy;
                // Shares that would fall outside the picture are dropped. ny needs no lower check,
                // since dy is 0 or 1.
                if (nx >= 0 && nx < width && ny < height)
                    values[size_t(ny) * size_t(width) + size_t(nx)] += error * share;
            };
            // `ahead` follows the row's direction, so all four shares, which add up to 1, go to
            // pixels not yet chosen.
            pass(ahead, 0, 7.0f / 16);
            pass(-ahead, 1, 3.0f / 16);
            pass(0, 1, 5.0f / 16);
            pass(ahead, 1, 1.0f / 16);
        }
    }
    return chosen;
}

void appendUtf8(QByteArray& text, char32_t symbol)
{
    text += QString::fromUcs4(&symbol, 1).toUtf8();
}

} // namespace

QSize pixelsPerCell(Symbols symbols)
{
    switch (symbols) {
    case Symbols::Ascii: return {1, 1};
    case Symbols::Blocks: return {1, 2};
    case Symbols::Braille: return {2, 4};
    }
    return {1, 1};
}

// The largest cell grid that keeps the content's proportions inside the box. A box side of 0 sets
// no limit; with both at 0 the result is one cell. cellAspect, a cell's width over its height,
// must be above 0.
QSize fittedCells(QSize content, QSize box, double cellAspect)
{
    if (content.isEmpty())
        return {1, 1};
    // Rows for `columns` cells keeping the proportions: columns x aspect x height / width.
    const double rowsPerColumn = cellAspect * content.height() / content.width();
    int columns = box.width() > 0 ? box.width() : 0;
    int rows = columns > 0 ? int(std::lround(columns * rowsPerColumn)) : 0;
    // The height decides when the width is free or gives too many rows. Content of 400 x 300 at
    // aspect 0.5 has 0.375 rows per column: 80 columns want 30 rows, but a box 24 high gives 24
    // rows and 64 columns.
    if (columns == 0 || (box.height() > 0 && rows > box.height())) {
        rows = box.height();
        columns = int(std::lround(rows / rowsPerColumn));
        if (box.width() > 0)
            columns = std::min(columns, box.width());
    }
    return {std::max(columns, 1), std::max(rows, 1)};
}

quint32 shownColour(quint32 premultiplied, quint32 background)
{
    const quint32 alpha = premultiplied >> 24;
    const quint32 red = channelOver((premultiplied >> 16) & 0xFF, (background >> 16) & 0xFF, alpha);
    const quint32 green = channelOver((premultiplied >> 8) & 0xFF, (background >> 8) & 0xFF, alpha);
    const quint32 blue = channelOver(premultiplied & 0xFF, background & 0xFF, alpha);
    // The caps keep a channel larger than its alpha allows from spilling into the next channel's
    // bits.
    return 0xFF000000u | (qMin(red, 255u) << 16) | (qMin(green, 255u) << 8) | qMin(blue, 255u);
}

CellArt cellArtOf(const ArtGrid& grid)
{
    CellArt art;
    art.columns = grid.columns();
    art.rows = grid.rows();
    const size_t cells = size_t(art.columns) * size_t(art.rows);
    art.symbols.reserve(cells);
    art.ink.reserve(cells);
    art.paper.assign(cells, shownColour(grid.background(), 0xFF000000u));
    for (size_t i = 0; i < cells; ++i) {
        // Through uchar, because a signed char would turn Latin-1 codes from 0x80 up into negative
        // numbers.
        const auto code = uchar(grid.characters[qsizetype(i)]);
        // A terminal may act on control codes instead of showing them, which would shift the cells
        // after them, so they become spaces. The other Latin-1 codes equal their Unicode code
        // points.
        const bool control = code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0);
        art.symbols.push_back(control ? U' ' : char32_t(code));
        art.ink.push_back(shownColour(grid.colours[i], grid.background()));
    }
    return art;
}

CellArt symbolArt(PixelView picture, Symbols symbols, quint32 background, bool shades)
{
    const QSize per = pixelsPerCell(symbols);
    CellArt art;
    // Whole cells only: pixels left over at the right and bottom are not shown. For braille, a 5 x
    // 9 picture gives 2 x 2 cells.
    art.columns = picture.width / per.width();
    art.rows = picture.height / per.height();
    const size_t cells = size_t(art.columns) * size_t(art.rows);
    art.symbols.resize(cells);
    art.ink.resize(cells);
    art.paper.assign(cells, background | 0xFF000000u);
    const auto shown = [&](int x, int y) { return shownColour(picture.row(y)[x], background); };
    // Ink is light on a dark background, dark on a light one.
    const bool lightOnDark = luminance(background) < 0.5f;
    // How much of a cell its symbol should cover, 0 to 1: bright pixels get the most ink on a dark
    // background, dark pixels on a light one.
    const auto inkOf = [&](quint32 rgb) { return lightOnDark ? luminance(rgb) : 1.0f - luminance(rgb); };

    // Here the two colours carry the picture exactly, the upper pixel as ink and the lower as
    // paper, so nothing needs diffusing.
    if (symbols == Symbols::Blocks && !shades) {
        for (int row = 0; row < art.rows; ++row)
            for (int column = 0; column < art.columns; ++column) {
                const qsizetype i = art.index(row, column);
                art.symbols[size_t(i)] = kUpperHalfBlock;
                art.ink[size_t(i)] = shown(column, 2 * row);
                art.paper[size_t(i)] = shown(column, 2 * row + 1);
            }
        return art;
    }

    // The light of every pixel (braille) or of every cell's two pixels (shades), diffused.
    const int width = symbols == Symbols::Braille ? picture.width : art.columns;
    const int height = symbols == Symbols::Braille ? picture.height : art.rows;
    std::vector<float> ink(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ink[size_t(y) * size_t(width) + size_t(x)] =
                symbols == Symbols::Braille ? inkOf(shown(x, y))
                                            : (inkOf(shown(x, 2 * y)) + inkOf(shown(x, 2 * y + 1))) / 2;
    // Two levels make a braille dot lit or unlit; five pick one of kShades.
    const std::vector<int> levels = diffused(std::move(ink), width, height, symbols == Symbols::Braille ? 2 : 5);

    // Dot bits of braille by position in the cell, column by column (Unicode's order).
    static constexpr int kDotBits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
    for (int row = 0; row < art.rows; ++row)
        for (int column = 0; column < art.columns; ++column) {
            const size_t i = size_t(art.index(row, column));
            // The cell's mean colour; for braille the mean of the pixels its dots stand for, so
            // that lit dots are as bright as the photo there.
            quint32 sums[3] = {0, 0, 0}, count = 0, dotSums[3] = {0, 0, 0}, dotCount = 0;
            int bits = 0;
            for (int dy = 0; dy < per.height(); ++dy)
                for (int dx = 0; dx < per.width(); ++dx) {
                    const int x = column * per.width() + dx, y = row * per.height() + dy;
                    const quint32 rgb = shown(x, y);
                    const quint32 channels[3] = {(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF};
                    const bool dot = symbols == Symbols::Braille && levels[size_t(y) * size_t(width) + size_t(x)] != 0;
                    for (int c = 0; c < 3; ++c) {
                        sums[c] += channels[c];
                        dotSums[c] += dot ? channels[c] : 0;
                    }
                    ++count;
                    if (dot) {
                        ++dotCount;
                        bits |= kDotBits[dy][dx];
                    }
                }
            // Without a lit dot, as in every shaded cell, the mean covers all the cell's pixels,
            // which also keeps n above 0.
            const quint32* mean = dotCount > 0 ? dotSums : sums;
            const quint32 n = dotCount > 0 ? dotCount : count;
            // Adding n / 2 rounds to the nearest: a sum of 7 over 2 pixels gives 4.
            art.ink[i] = 0xFF000000u | ((mean[0] + n / 2) / n) << 16 | ((mean[1] + n / 2) / n) << 8 | ((mean[2] + n / 2) / n);
            // Braille code points follow the blank in the order of their dot bits: top left (0x01)
            // and bottom right (0x80) together give U+2881.
            art.symbols[i] = symbols == Symbols::Blocks ? kShades[levels[size_t(row) * size_t(width) + size_t(column)]]
                                                        : kBrailleBlank + char32_t(bits);
        }
    return art;
}

QByteArray terminalText(const CellArt& art, ColourDepth depth)
{
    QByteArray text;
    text.reserve(qsizetype(art.rows) * art.columns * (depth == ColourDepth::None ? 3 : 24));
    // Photos repeat colours: each is mapped to the palette once.
    QHash<quint64, QByteArray> sequences;
    const auto sequence = [&](quint32 rgb, bool background) {
        // The lowest bit tells paper from ink, as the same colour needs a different sequence for
        // each.
        const quint64 key = quint64(rgb) << 1 | (background ? 1u : 0u);
        auto found = sequences.constFind(key);
        if (found != sequences.constEnd())
            return *found;
        return *sequences.insert(key, sgrColour(rgb, depth, background));
    };
    for (int row = 0; row < art.rows; ++row) {
        // Empty at the start of every row, because the reset that ends a coloured row makes the
        // terminal forget both colours.
        QByteArray paper, ink;
        for (int column = 0; column < art.columns; ++column) {
            const size_t i = size_t(art.index(row, column));
            if (depth != ColourDepth::None) {
                // Sequences are compared, not colours, so neighbours that map to the same palette
                // entry add no bytes.
                const QByteArray cellPaper = sequence(art.paper[i], true);
                const QByteArray cellInk = sequence(art.ink[i], false);
                if (cellPaper != paper)
                    text += paper = cellPaper;
                if (cellInk != ink)
                    text += ink = cellInk;
            }
            appendUtf8(text, art.symbols[i]);
        }
        // The reset comes before the line break, so that the paper colour does not run on past the
        // last cell.
        text += depth == ColourDepth::None ? "\n" : "\x1b[0m\n";
    }
    return text;
}

// Symbols without colours, each row ended by CR LF as in ArtGrid::textRows, but in UTF-8 because
// block and braille symbols lie outside Latin-1.
QByteArray textRowsOf(const CellArt& art)
{
    QByteArray text;
    for (int row = 0; row < art.rows; ++row) {
        for (int column = 0; column < art.columns; ++column)
            appendUtf8(text, art.symbols[size_t(art.index(row, column))]);
        text += "\r\n";
    }
    return text;
}

} // namespace quill
