#include "ScreenPictures.h"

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

QIcon programIcon()
{
    initScreenResources();
    return QIcon(QStringLiteral(":/quillmark/icons/quillmark.png"));
}

} // namespace quill
