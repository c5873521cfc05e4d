// Remakes the pictures the screens show: the start screen's two cards, sample results of both
// models made by the engine itself from the bundled sample portrait; the About window's emblem
// and lettering; and the program icon.
// Usage: make-screen-pictures SAMPLE_PHOTO RESOURCES_FOLDER
// writes RESOURCES_FOLDER/screens/{card-colour-text,card-text-only,about-emblem,about-lettering}.png,
// each also drawn at twice the size for screens of device pixel ratio 2 (card-colour-text@2x.png,
// ...), and RESOURCES_FOLDER/icons/quillmark.png.
#include "ColourTextRenderer.h"
#include "Error.h"
#include "Fonts.h"
#include "LightPass.h"
#include "PictureLoader.h"
#include "TextOnlyRenderer.h"
#include "TextPreparation.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr QSize kCardSize(365, 555);
constexpr QRgb kDarkSlateGrey = 0xFF2F4F4F;

// The head and shoulders of the sample portrait, as a share of the photo: the face's centre
// across, and how far down from the top the crop reaches.
constexpr double kPortraitCentreX = 0.44;
constexpr double kPortraitHeight = 0.80;

// A crop of the photo whose art has the card's proportions. Every pixel becomes one cell of
// cellWidth x rowPitch, so the photo crop is wider than the card by rowPitch / cellWidth.
QImage portraitCrop(const QImage& photo, quill::CellMetrics cell)
{
    const double aspect = double(kCardSize.width()) / kCardSize.height() * cell.rowPitch / cell.cellWidth;
    const int height = int(std::lround(photo.height() * kPortraitHeight));
    const int width = std::min(photo.width(), int(std::lround(height * aspect)));
    const int left = std::clamp(int(std::lround(photo.width() * kPortraitCentreX - width / 2.0)), 0,
                                photo.width() - width);
    return photo.copy(left, 0, width, height);
}

// The art scaled into the card, `scale` times its size; what little the proportions still differ
// is trimmed at the right and the bottom, so the logo stamp keeps the top-left corner.
QImage cardFromArt(const QImage& art, int scale)
{
    const QSize covering = kCardSize.scaled(art.size(), Qt::KeepAspectRatio);
    const QImage cropped = art.copy(0, 0, covering.width(), covering.height());
    return cropped.scaled(kCardSize * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

QImage colourTextCard(const QImage& photo, int scale)
{
    const QImage crop = portraitCrop(photo, quill::measureCellMetrics(8, 3));
    const quill::ColourTextArt art = quill::renderColourText(crop, quill::prepareText(quill::defaultPassage()));
    if (art.outcome != quill::RenderOutcome::Drawn)
        qFatal("make-screen-pictures: the colour-text sample drew nothing");
    return cardFromArt(art.ArtBitmap, scale);
}

QImage textOnlyCard(const QImage& photo, int scale)
{
    // Light 30 and the green channel give this portrait the clearest face.
    QImage lit;
    quill::ApplyLight(portraitCrop(photo, quill::measureCellMetrics(9, 4)), lit, 30);
    const quill::TextOnlyArt art = quill::renderTextOnly(lit, {quill::Channel::Green});
    if (art.outcome != quill::RenderOutcome::Drawn)
        qFatal("make-screen-pictures: the text-only sample drew nothing");
    return cardFromArt(art.ArtBitmap, scale);
}

// A quill feather across `box`, its nib at the bottom left.
void drawFeather(QPainter& target, const QRectF& box)
{
    // Drawn on a layer of its own, so the notches can be cut out of the vane; in the target's
    // device pixels, so that a picture drawn at twice the size stays sharp.
    const int side = int(std::ceil(std::max(box.width(), box.height())));
    const int layerSide = int(std::lround(side * target.deviceTransform().m11()));
    QImage layer(layerSide, layerSide, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(layerSide / 100.0, layerSide / 100.0);

    QPainterPath vane;
    vane.moveTo(24, 76);
    vane.cubicTo(22, 50, 48, 16, 92, 4);
    vane.cubicTo(86, 32, 66, 62, 32, 80);
    vane.closeSubpath();
    QLinearGradient cream(24, 76, 92, 4);
    cream.setColorAt(0, QColor(0xEE, 0xE0, 0xC0));
    cream.setColorAt(1, QColor(0xFF, 0xFC, 0xF4));
    painter.setPen(Qt::NoPen);
    painter.setBrush(cream);
    painter.drawPath(vane);

    // Barbs, and two notches where the vane has split.
    painter.setPen(QPen(QColor(0x9A, 0x85, 0x60, 150), 0.8, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 9; ++i) {
        const double t = 0.28 + i * 0.075;
        const QPointF onShaft(14 + t * 76, 94 - t * 88);
        painter.drawLine(onShaft, onShaft + QPointF(-9 + t * 2, -4 - t * 6));
        painter.drawLine(onShaft, onShaft + QPointF(7 - t * 2, 6 + t * 2));
    }
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygonF({QPointF(24, 44), QPointF(40, 40), QPointF(28, 36)}));
    painter.drawPolygon(QPolygonF({QPointF(78, 38), QPointF(64, 40), QPointF(76, 46)}));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    QPainterPath shaft;
    shaft.moveTo(14, 94);
    shaft.cubicTo(30, 66, 56, 30, 91, 5);
    painter.setPen(QPen(QColor(0x8A, 0x6A, 0x3A), 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shaft);

    QPainterPath nib;
    nib.moveTo(9, 100);
    nib.lineTo(11.5, 88.5);
    nib.lineTo(19.5, 93);
    nib.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1C, 0x1C, 0x1C));
    painter.drawPath(nib);
    painter.end();

    target.drawImage(QRectF(box.topLeft(), QSizeF(side, side)), layer);
}

// A row of ramp characters, darkest first, each in its own colour: what the quill writes.
void drawWrittenRow(QPainter& painter, const QRectF& box, int pixelSize)
{
    static const QString characters = QStringLiteral("@%#*+=-:.");
    static const QRgb colours[] = {0xFFE8533A, 0xFFF29B38, 0xFFF7D046, 0xFF8BC34A, 0xFF3FB8AF,
                                   0xFF4A90D9, 0xFF8E6BD8, 0xFFD96BB0, 0xFFE8533A};
    QFont font = quill::measuringFont(pixelSize);
    painter.setFont(font);
    const double step = box.width() / characters.size();
    for (int i = 0; i < characters.size(); ++i) {
        painter.setPen(QColor::fromRgba(colours[i]));
        painter.drawText(QRectF(box.x() + i * step, box.y(), step, box.height()), Qt::AlignCenter,
                         QString(characters[i]));
    }
}

// `scale` times 256 pixels square.
QImage emblem(int scale)
{
    QImage picture(256 * scale, 256 * scale, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QRadialGradient disc(QPointF(110, 100), 150);
    disc.setColorAt(0, QColor(0x4A, 0x73, 0x73));
    disc.setColorAt(1, QColor::fromRgba(kDarkSlateGrey).darker(140));
    painter.setPen(QPen(QColor(0xD9, 0xB3, 0x5B), 6));
    painter.setBrush(disc);
    painter.drawEllipse(QRectF(8, 8, 240, 240));
    painter.setPen(QPen(QColor(0xD9, 0xB3, 0x5B, 120), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(20, 20, 216, 216));

    drawFeather(painter, QRectF(62, 34, 140, 140));
    drawWrittenRow(painter, QRectF(48, 178, 160, 30), 22);
    return picture.convertToFormat(QImage::Format_ARGB32);
}

// Blurs the alpha of a picture drawn in one colour (black) with three box passes each way.
QImage softened(const QImage& picture, int radius)
{
    const int width = picture.width();
    const int height = picture.height();
    std::vector<int> alpha(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            alpha[size_t(y) * width + x] = qAlpha(picture.pixel(x, y));
    std::vector<int> scratch(alpha.size());
    const auto pass = [&](bool across) {
        const int lines = across ? height : width;
        const int length = across ? width : height;
        for (int line = 0; line < lines; ++line) {
            const auto at = [&](int i) -> int& {
                return across ? alpha[size_t(line) * width + i] : alpha[size_t(i) * width + line];
            };
            for (int i = 0; i < length; ++i) {
                int sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    sum += (i + k >= 0 && i + k < length) ? at(i + k) : 0;
                (across ? scratch[size_t(line) * width + i] : scratch[size_t(i) * width + line]) =
                    sum / (2 * radius + 1);
            }
        }
        alpha.swap(scratch);
    };
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
    QImage blurred(picture.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            blurred.setPixel(x, y, qRgba(0, 0, 0, alpha[size_t(y) * width + x]));
    return blurred;
}

// `scale` times 332 x 117 pixels.
QImage lettering(int scale)
{
    const QSize logical(332, 117);
    const QSize size = logical * scale;
    QImage glyphs(size, QImage::Format_ARGB32_Premultiplied);
    glyphs.fill(Qt::transparent);
    {
        QPainter painter(&glyphs);
        painter.scale(scale, scale);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font = quill::measuringFont(70);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, logical.width() - 8, logical.height() - 10), Qt::AlignCenter,
                         QStringLiteral("Quillmark"));
    }
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setOpacity(0.55);
    painter.drawImage(QPoint(5, 6) * scale, softened(glyphs, 3 * scale));
    painter.setOpacity(1.0);
    painter.drawImage(QPoint(0, 0), glyphs);
    painter.end();
    return picture.convertToFormat(QImage::Format_ARGB32);
}

QImage icon()
{
    QImage picture(256, 256, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient tile(0, 0, 0, 256);
    tile.setColorAt(0, QColor(0x45, 0x6E, 0x6E));
    tile.setColorAt(1, QColor::fromRgba(kDarkSlateGrey).darker(130));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
    drawFeather(painter, QRectF(52, 18, 168, 168));
    drawWrittenRow(painter, QRectF(30, 186, 196, 44), 34);
    return picture.convertToFormat(QImage::Format_ARGB32);
}

bool save(const QImage& picture, const QDir& folder, const QString& name)
{
    if (!QDir().mkpath(folder.path()))
        return false;
    const QString path = folder.filePath(name);
    if (!picture.save(path, "PNG")) {
        std::fprintf(stderr, "make-screen-pictures: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-screen-pictures SAMPLE_PHOTO RESOURCES_FOLDER\n");
        return 2;
    }
    quill::registerBundledFonts();
    QImage photo;
    try {
        photo = quill::loadPicture(QString::fromLocal8Bit(argv[1]));
    } catch (const quill::Error& error) {
        std::fprintf(stderr, "make-screen-pictures: %s\n", error.what());
        return 1;
    }
    const QDir resources(QString::fromLocal8Bit(argv[2]));
    const QDir screens(resources.filePath(QStringLiteral("screens")));
    const QDir icons(resources.filePath(QStringLiteral("icons")));
    const bool written = save(colourTextCard(photo, 1), screens, QStringLiteral("card-colour-text.png"))
                         && save(textOnlyCard(photo, 1), screens, QStringLiteral("card-text-only.png"))
                         && save(colourTextCard(photo, 2), screens, QStringLiteral("card-colour-text@2x.png"))
                         && save(textOnlyCard(photo, 2), screens, QStringLiteral("card-text-only@2x.png"))
                         && save(emblem(1), screens, QStringLiteral("about-emblem.png"))
                         && save(lettering(1), screens, QStringLiteral("about-lettering.png"))
                         && save(emblem(2), screens, QStringLiteral("about-emblem@2x.png"))
                         && save(lettering(2), screens, QStringLiteral("about-lettering@2x.png"))
                         && save(icon(), icons, QStringLiteral("quillmark.png"));
    return written ? 0 : 1;
}
