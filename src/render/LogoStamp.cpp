/*
 * Decodes the two built-in logos from the program's resources and copies the pixels a red key
 * selects onto a picture. Each logo is loaded on first use and kept in a function static, so later
 * calls return implicitly shared copies without decoding again.
 */
#include "LogoStamp.h"

#include "RenderResources.h"

#include <QImageReader>
#include <algorithm>

namespace quill {
namespace {

QImage loadLogo(const char* resourcePath)
{
    useRenderResources();
    // Named as PNG: otherwise Qt loads every picture plugin to ask which one reads the file.
    QImageReader reader(QString::fromLatin1(resourcePath), "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

void LogoStamp(QImage& art, const QImage& logo, int key)
{
    // The loop below reads 32-bit words, so the logo is brought to that layout; art is written the
    // same way without conversion and must already be 32-bit.
    const QImage source = logo.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = std::min(source.width(), art.width());
    const int height = std::min(source.height(), art.height());
    for (int y = 0; y < height; ++y) {
        const auto* from = reinterpret_cast<const quint32*>(source.constScanLine(y));
        auto* to = reinterpret_cast<quint32*>(art.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // With key 230, 0xFFE61010 is copied and 0xFFE51010 is not.
            if (int((from[x] >> 16) & 0xff) == key)
                to[x] = from[x];
        }
    }
}

QImage colourTextLogo()
{
    static const QImage logo = loadLogo(":/quillmark/logos/colour-text-logo.png");
    return logo;
}

QImage textOnlyLogo()
{
    static const QImage logo = loadLogo(":/quillmark/logos/text-only-logo.png");
    return logo;
}

QImage logoOf(const ArtModel& model)
{
    return model.logo == ModelLogo::ColourText ? colourTextLogo() : textOnlyLogo();
}

} // namespace quill
