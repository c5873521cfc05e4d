/*
 * Turns memo text into the 8-bit string the colour-text model writes, and supplies the default
 * passage. Preparation is one pass over the composed UTF-16 units: a unit is dropped, copied as
 * one byte or replaced by a question mark, with the replacements counted. prepareText runs the
 * same pass and discards the count, so both give the same text.
 */
#include "TextPreparation.h"

#include <QStringList>

namespace quill {

QString defaultPassage()
{
    static const QStringList lines = {
        QStringLiteral("REVELATION 2:8 AND TO THE ANGEL OF THE CHURCH IN ILLYRIA SAY: THESE THINGS SAYS THE FIRST AND THE LAST, WHO WAS DEAD AND "),
        QStringLiteral("IS LIVING: REVELATION 2:9 I HAVE KNOWLEDGE OF YOUR TROUBLES AND HOW POOR YOU ARE (BUT YOU HAVE TRUE WEALTH), AND THE EVIL "),
        QStringLiteral("WORDS OF THOSE WHO SAY THEY ARE JEWS, AND ARE NOT, BUT ARE A SYNAGOGUE OF SATAN. REVELATION 2:10 HAVE NO FEAR OF THE "),
        QStringLiteral("THINGS WHICH YOU WILL HAVE TO UNDERGO: SEE, THE EVIL ONE WILL SEND SOME OF YOU INTO PRISON, SO THAT YOU MAY BE PUT TO THE "),
        QStringLiteral("TEST; AND YOU WILL HAVE GREAT TROUBLE FOR TEN DAYS. BE TRUE TILL DEATH, AND I WILL GIVE YOU THE CROWN OF LIFE. REVELATION "),
        QStringLiteral("2:11 HE WHO HAS EARS, LET HIM GIVE EAR TO WHAT THE SPIRIT SAYS TO THE CHURCHES. HE WHO OVERCOMES WILL NOT COME UNDER THE "),
        QStringLiteral("POWER OF THE SECOND DEATH. ROMANS 15:19 BY SIGNS AND WONDERS, IN THE POWER OF THE HOLY SPIRIT; SO THAT FROM JERUSALEM "),
        QStringLiteral("AND ROUND ABOUT AS FAR AS ILLYRICUM I HAVE GIVEN ALL THE GOOD NEWS OF CHRIST;"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

TextPreparationReport prepareTextReporting(const QString& memoText)
{
    // Composing has to come before the loop: "E" followed by U+0301 becomes U+00C9 and is kept as
    // one byte, while uncomposed the accent alone would add a "?".
    const QString composed = memoText.normalized(QString::NormalizationForm_C);
    TextPreparationReport report;
    QByteArray& prepared = report.text;
    // A unit yields at most one byte, so this is enough for the whole result.
    prepared.reserve(composed.size());
    for (qsizetype i = 0; i < composed.size(); ++i) {
        const char16_t unit = composed[i].unicode();
        switch (unit) {
        case u'\n': case u'\r': case u',': case u'.': case u'\'': case u'"': case u':':
            // Nothing takes the place of a removed line break: "A\r\nB" becomes "AB". The words of
            // the default passage stay apart only through the space that ends its lines.
            continue;
        default:
            if (unit <= 0xff) {
                prepared.append(char(unit));
                continue;
            }
            // One "?" per character that Latin-1 cannot hold, a surrogate pair included.
            if (QChar::isHighSurrogate(unit) && i + 1 < composed.size() && composed[i + 1].isLowSurrogate())
                ++i;
            prepared.append('?');
            // An unpaired surrogate counts once here, like a full pair.
            ++report.unrepresentable;
        }
    }
    return report;
}

QByteArray prepareText(const QString& memoText)
{
    return prepareTextReporting(memoText).text;
}

} // namespace quill
