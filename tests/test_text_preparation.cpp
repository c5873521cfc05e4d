#include "TextPreparation.h"

#include <QTest>

using namespace quill;

class TextPreparationTest : public QObject {
    Q_OBJECT

private slots:
    void defaultPassage()
    {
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
    }

    void removals()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, prepared);
        QCOMPARE(prepareText(text), prepared);
    }
};

QTEST_APPLESS_MAIN(TextPreparationTest)
#include "test_text_preparation.moc"
