/*
 * Checks prepareText() and prepareTextReporting(), which turn a QString into Latin-1 bytes and
 * drop quotes, line breaks, commas, full stops and colons on the way. The table-driven tests take
 * their rows from the slot of the same name ending in _data, which Qt Test runs first. Expected
 * texts are byte arrays, so a character counts as one byte whether it was kept or became a
 * question mark.
 */
#include "TextPreparation.h"

#include <QTest>

using namespace quill;

class TextPreparationTest : public QObject {
    Q_OBJECT

private slots:
    void defaultPassage()
    {
        // Qualified because this slot has the same name and would hide the function inside the
        // class.
        const QString passage = quill::defaultPassage();
        QCOMPARE(passage.split(QStringLiteral("\r\n")).size(), 8);
        const QByteArray prepared = prepareText(passage);
        QCOMPARE(prepared.size(), 898);
        QVERIFY(prepared.endsWith("OF CHRIST;"));
        QVERIFY(prepared.startsWith("REVELATION 28 AND TO THE ANGEL"));
        QVERIFY(prepared.contains("DEAD AND IS LIVING")); // the line break leaves one space
        QVERIFY(prepared.contains("(BUT YOU HAVE TRUE WEALTH)"));
    }

    void removals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("prepared");
        QTest::newRow("apostrophe") << QStringLiteral("DON'T") << QByteArray("DONT");
        QTest::newRow("double quotes") << QStringLiteral("\"HI\"") << QByteArray("HI");
        QTest::newRow("line breaks, commas, full stops, colons")
            << QStringLiteral("A,\r\nB.\nC:\rD") << QByteArray("ABCD");
        QTest::newRow("kept punctuation") << QStringLiteral("A; (B) - C? D! 1") << QByteArray("A; (B) - C? D! 1");
        QTest::newRow("only removed characters") << QStringLiteral("\r\n..,,") << QByteArray();
        QTest::newRow("Latin-1 kept as one byte") << QStringLiteral("ÉÀ") << QByteArray("\xc9\xc0");
        QTest::newRow("outside Latin-1 becomes ?") << QStringLiteral("Ж€") << QByteArray("??");
        QTest::newRow("a surrogate pair is one character") << QStringLiteral("A😀B") << QByteArray("A?B");
        QTest::newRow("E and a combining acute is É") << QStringLiteral("CAF\u0045\u0301") << QByteArray("CAF\xc9");
        QTest::newRow("e and a combining acute is é") << QStringLiteral("e\u0301t\u0065\u0301") << QByteArray("\xe9t\xe9");
        // Q stays as it is and the mark alone is replaced, hence two bytes.
        QTest::newRow("a combining mark with no composed form is ?")
            << QStringLiteral("Q\u0301") << QByteArray("Q?");
    }

    void removals()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, prepared);
        QCOMPARE(prepareText(text), prepared);
    }

    void reportsWhatBecameQuestionMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("unrepresentable");
        // A question mark already in the text is no replacement, so the count can't be taken from
        // the output.
        QTest::newRow("Latin-1 only") << QStringLiteral("\u00c9T\u00c9 ?") << 0;
        QTest::newRow("a decomposed accent that composes") << QStringLiteral("E\u0301") << 0;
        QTest::newRow("three outside Latin-1") << QStringLiteral("\u0416A\u20ac\U0001F600") << 3;
        QTest::newRow("a removed character is not counted") << QStringLiteral(",.\r\n") << 0;
    }

    void reportsWhatBecameQuestionMarks()
    {
        QFETCH(QString, text);
        QFETCH(int, unrepresentable);
        const TextPreparationReport report = prepareTextReporting(text);
        QCOMPARE(report.unrepresentable, unrepresentable);
        // Both entry points must give the same bytes for the same text.
        QCOMPARE(report.text, prepareText(text));
    }
};

QTEST_APPLESS_MAIN(TextPreparationTest)
#include "test_text_preparation.moc"
