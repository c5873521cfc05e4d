// Every place outside the code that names photos by extension agrees with the table of photo
// formats: the desktop entry's MIME types, the converter's bash completion (made at build time)
// and the open dialog's filter.
#include "PhotoFormats.h"
#include "PhotoPicking.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Paths are relative to the source tree, so the folder the test runs from does not matter. QVERIFY
// cannot leave a function that returns a value, so an unreadable file ends the whole run through
// qFatal.
QString sourceFile(const char* path)
{
    QFile file(QStringLiteral(QUILLMARK_SOURCE_DIR "/") + QLatin1StringView(path));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", path);
    return QString::fromUtf8(file.readAll());
}

// MultilineOption lets ^ and $ match at each line, so a pattern can pick one line out of a whole
// file. Without a match the result is a null string, which then fails the caller's comparison.
QString captured(const QString& text, const char* pattern)
{
    const QRegularExpressionMatch match = QRegularExpression(QLatin1StringView(pattern),
                                                             QRegularExpression::MultilineOption).match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Keeps the table's order, which the comparisons below depend on.
QStringList tableExtensions()
{
    QStringList extensions;
    for (const quill::PhotoFormat& format : quill::photoFormats())
        extensions += QLatin1StringView(format.extension);
    return extensions;
}

} // namespace

class PhotoExtensionsTest : public QObject {
    Q_OBJECT

private slots:
    void theDesktopEntryOpensEveryFormat()
    {
        QStringList expected;
        // A type that several formats share counts once, where it first appears: "a;b" and then
        // "b;c" give "a;b;c;".
        for (const quill::PhotoFormat& format : quill::photoFormats())
            for (const QString& type : QString::fromLatin1(format.mimeTypes).split(u';'))
                if (!expected.contains(type))
                    expected += type;
        const QString listed = captured(sourceFile("resources/desktop/quillmark.desktop"), "^MimeType=(.*)$");
        QCOMPARE(listed, expected.join(u';') + u';');
    }

    void theCompletionOffersEveryFormatInBothCases()
    {
        const QStringList lower = tableExtensions();
        QStringList upper;
        for (const QString& extension : lower)
            upper += extension.toUpper();
        QFile completion(QStringLiteral(QUILLMARK_COMPLETION)); // made at build time
        QVERIFY2(completion.open(QIODevice::ReadOnly), QUILLMARK_COMPLETION);
        const QString offered = captured(QString::fromUtf8(completion.readAll()),
                                         "^_comp_quillmark_convert_photos='@\\((.*)\\)'$");
        // All lower-case names come first, then all upper-case ones: jpg|png|JPG|PNG.
        QCOMPARE(offered, (lower + upper).join(u'|'));
    }

    // The filter keeps its historic "*.Wnp", offered where JPEG XR's ".wmp" is decoded.
    void theOpenDialogsFilterListsEveryFormat()
    {
        const QString filter = QString::fromUtf16(quill::kPhotoFilter);
        // The patterns follow the first bar; without one, indexOf gives -1 and the whole text is
        // split.
        QStringList patterns = filter.mid(filter.indexOf(u'|') + 1).split(u';');
        QStringList expected;
        for (const QString& extension : tableExtensions())
            expected += extension == u"wmp" ? QStringLiteral("wnp") : extension;
        // "*.JPG" becomes "jpg", so the filter's letter case and spacing are free, but its order
        // is not.
        for (QString& pattern : patterns)
            pattern = pattern.trimmed().toLower().remove(QStringLiteral("*."));
        QCOMPARE(patterns, expected);
    }
};

QTEST_GUILESS_MAIN(PhotoExtensionsTest)
#include "test_photo_extensions.moc"
