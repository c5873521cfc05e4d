#include "ScreenPictures.h"

#include <QFile>

static void initScreenResources()
{
    // The resources live in a static library: they must be registered by hand.
    Q_INIT_RESOURCE(screens);
}

namespace quill {

QImage screenPicture(const QString& name)
{
    initScreenResources();
    const QImage picture(QStringLiteral(":/quillmark/screens/") + name);
    if (picture.isNull())
        qFatal("The built-in picture %s is missing", qPrintable(name));
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage screenPicture(const QString& name, qreal devicePixelRatio)
{
    initScreenResources();
    if (devicePixelRatio > 1) {
        // "name@2x.png": drawn at twice the size; the reader gives it the ratio 2 from its name.
        const QString twice = QString(name).insert(name.lastIndexOf(u'.'), QStringLiteral("@2x"));
        const QString path = QStringLiteral(":/quillmark/screens/") + twice;
        if (QFile::exists(path))
            return screenPicture(twice);
    }
    return screenPicture(name);
}

QIcon programIcon()
{
    initScreenResources();
    return QIcon(QStringLiteral(":/quillmark/icons/quillmark.png"));
}

} // namespace quill
