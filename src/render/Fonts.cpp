/*
 * Registers the two bundled fonts once per process and hands out the measuring and drawing fonts
 * with identical rendering settings. Both getters register first, so callers need no set-up call
 * of their own, and cell metrics come from the measuring font alone.
 */
#include "Fonts.h"

#include "Error.h"
#include "RenderResources.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMutex>
#include <QStringList>
#include <cmath>

namespace quill {
namespace {

QString registerFont(const QString& resourcePath)
{
    // A failed load gives id -1, which has no families, so the one test below catches it.
    const int id = QFontDatabase::addApplicationFont(resourcePath);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw Error(QStringLiteral("The bundled font %1 could not be loaded.").arg(resourcePath));
    return families.first();
}

QFont pinned(QFont font)
{
    // Hinting changes the pixels of every glyph: pin it so every machine draws the same.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Without merging, a character the font lacks is not borrowed from another installed font.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
    font.setBold(true);
    return font;
}

} // namespace

void registerBundledFonts()
{
    static QMutex mutex;
    static bool registered = false;
    // The lock makes concurrent first calls wait; the flag is set last, so a call that throws
    // leaves registration to be tried again.
    const QMutexLocker lock(&mutex);
    if (registered)
        return;
    // The resources must be available before the ":/" paths below can be opened.
    useRenderResources();
    const QString measuring = registerFont(QStringLiteral(":/quillmark/fonts/Roboto-Bold.ttf"));
    const QString drawing = registerFont(QString::fromLatin1(kDrawingFontFile));
    QFont::insertSubstitution(QString::fromLatin1(kMeasuringFamily), measuring);
    QFont::insertSubstitution(QString::fromLatin1(kDrawingFamily), drawing);
    registered = true;
}

QFont measuringFont(int pixelSize)
{
    registerBundledFonts();
    QFont font(QString::fromLatin1(kMeasuringFamily));
    font.setPixelSize(pixelSize);
    return pinned(font);
}

QFont drawingFont()
{
    registerBundledFonts();
    QFont font(QString::fromLatin1(kDrawingFamily));
    font.setPixelSize(kDrawingPixelSize);
    return pinned(font);
}

CellMetrics measureCellMetrics(int measuringPixelSize, int pitchReduction)
{
    const QFontMetricsF metrics(measuringFont(measuringPixelSize));
    const qreal w = metrics.horizontalAdvance(QStringLiteral("0"));
    const qreal h = metrics.height();
    // Adding 1 before truncating keeps a cell wider than its advance: 4.6 gives 5, and exactly 5
    // gives 6.
    return {static_cast<int>(std::trunc(w + 1)), static_cast<int>(std::trunc(h - pitchReduction))};
}

} // namespace quill
