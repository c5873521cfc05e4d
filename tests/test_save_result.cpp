// The save-as flow shared by the result windows: names, refusals, the remembered folder, and the
// text file's bytes.
#include "ProgramFixture.h"

#include "Error.h"
#include "SaveResult.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Drives the save-as flow through a scripted platform: saveAnswers holds the replies to the file
// dialog, while saveCalls and messages record what the flow asked and showed. A typical case makes
// a temporary folder, scripts the answers, calls SaveResultAs with a filter, an extension and a
// function that makes the content, then inspects the disk, the recorded calls and the remembered
// folder. That folder is a string passed by the caller and rewritten by the call, so two calls
// sharing it act as one session. The answers must be set before the call, which takes them in
// order. The last pair of slots checks the conversion of text to file bytes alone.
const QByteArray kContent = QByteArrayLiteral("result bytes");

// The lambda holds its own copy of the content, so the target stays usable after the argument is
// gone.
quill::SaveTarget pictureTarget(const QByteArray& content = kContent)
{
    return {QString::fromUtf16(quill::kPictureFilter), QString::fromUtf16(quill::kPictureExtension),
            [content] { return content; }};
}

// A file that cannot be opened reads as empty, so comparing the result with non-empty content also
// proves that the file exists.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void createFile(const QString& path, const QByteArray& content = QByteArrayLiteral("old"))
{
    // The file closes when this goes out of scope, so the bytes are on disk before the caller
    // continues.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// Qt Test runs a slot ending in _data first, then calls its namesake once for each row, which
// QFETCH reads by column name.
class SaveResultTest : public QObject {
    Q_OBJECT

private slots:
    void theNameDecidesTheFile_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // True where the extension had to be appended: such a save empties the remembered folder,
        // while a name typed with its extension leaves it alone.
        QTest::addColumn<bool>("folderCleared");
        QTest::newRow("photo") << ".jpg" << "photo" << "photo.jpg" << true;
        // The extension is matched without regard to case, and the typed spelling is kept on disk.
        QTest::newRow("photo.JPG") << ".jpg" << "photo.JPG" << "photo.JPG" << false;
        QTest::newRow("photo.jpg") << ".jpg" << "photo.jpg" << "photo.jpg" << false;
        // Only the target's own extension counts, so .jpeg is treated as part of the name and gets
        // .jpg after it.
        QTest::newRow("photo.jpeg") << ".jpg" << "photo.jpeg" << "photo.jpeg.jpg" << true;
        QTest::newRow("notes.txt as picture") << ".jpg" << "notes.txt" << "notes.txt.jpg" << true;
        // Two characters against an extension of four: the test for the ending must cope with a
        // name shorter than the extension.
        QTest::newRow("ab") << ".jpg" << "ab" << "ab.jpg" << true;
        QTest::newRow("text notes") << ".txt" << "notes" << "notes.txt" << true;
        QTest::newRow("text notes.TXT") << ".txt" << "notes.TXT" << "notes.TXT" << false;
        QTest::newRow("text photo.jpg") << ".txt" << "photo.jpg" << "photo.jpg.txt" << true;
        QTest::newRow("unicode") << ".jpg" << "фото 照片" << "фото 照片.jpg" << true;
    }

    void theNameDecidesTheFile()
    {
        QFETCH(QString, extension);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, folderCleared);
        QTemporaryDir dir;
        ScopedScriptedPlatform scripted;
        scripted.platform.saveAnswers = {dir.filePath(typed)};
        // This is not the folder being saved to, so the check below can tell a kept value from a
        // cleared one and from one replaced by the chosen folder.
        QString remembered = QStringLiteral("/somewhere/");
        quill::SaveResultAs({QStringLiteral("filter"), extension, [] { return kContent; }}, remembered);

        // Listing the whole folder also catches a second file, such as one left under the name
        // without its extension.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
        QCOMPARE(readFile(dir.filePath(written)), kContent);
        QCOMPARE(remembered, folderCleared ? QString() : QStringLiteral("/somewhere/"));
        QCOMPARE(scripted.platform.saveCalls.size(), 1);
        QCOMPARE(scripted.platform.saveCalls[0].filter, "filter");
        QCOMPARE(scripted.platform.saveCalls[0].initialFolder, "/somewhere/");
        QVERIFY(scripted.platform.messages.isEmpty());
    }

    void anExistingNameIsRefused_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("typed");
        QTest::newRow("photo when photo.jpg exists") << "photo.jpg" << "photo";
        // The name as typed is tested too, although the file to be written would be photo.jpg.
        QTest::newRow("photo when photo exists") << "photo" << "photo";
        QTest::newRow("photo.jpg when photo.jpg exists") << "photo.jpg" << "photo.jpg";
        // The name with the extension appended is tested even when the typed name already ends in
        // it, so photo.jpg is refused because of photo.jpg.jpg.
        QTest::newRow("photo.jpg when photo.jpg.jpg exists") << "photo.jpg.jpg" << "photo.jpg";
    }

    void anExistingNameIsRefused()
    {
        QFETCH(QString, existing);
        QFETCH(QString, typed);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("sub"));
        // The slash at the end matters: the remembered folder is compared with this string
        // exactly.
        const QString folder = dir.filePath(QStringLiteral("sub")) + u'/';
        createFile(folder + existing);
        ScopedScriptedPlatform scripted;
        // A refusal opens the dialog again, so a second answer is needed; the cancel ends the
        // flow.
        scripted.platform.saveAnswers = {folder + typed, std::nullopt};
        QString remembered;
        quill::SaveResultAs(pictureTarget(), remembered);

        QCOMPARE(scripted.platform.messages.size(), 1);
        QCOMPARE(scripted.platform.messages[0].text, "File name exists!");
        QCOMPARE(scripted.platform.messages[0].caption, "Error");
        QCOMPARE(scripted.platform.saveCalls.size(), 2);
        // Nothing was remembered yet, so the first dialog starts in Pictures. The refusal then
        // stores the folder, the second dialog starts there, and cancelling leaves it stored.
        QCOMPARE(scripted.platform.saveCalls[0].initialFolder, scripted.platform.pictures);
        QCOMPARE(scripted.platform.saveCalls[1].initialFolder, folder);
        QCOMPARE(remembered, folder);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{existing});
        QCOMPARE(readFile(folder + existing), QByteArrayLiteral("old"));
    }

    void theRememberedFolderSequence_data()
    {
        QTest::addColumn<QString>("secondName");
        QTest::addColumn<bool>("thirdStartsInPictures");
        // Both rows write photo2.jpg; they differ only in whether the flow had to add the
        // extension, which decides where the next dialog starts.
        QTest::newRow("extension added: back to Pictures") << "photo2" << true;
        QTest::newRow("own extension: stays remembered") << "photo2.jpg" << false;
    }

    void theRememberedFolderSequence()
    {
        QFETCH(QString, secondName);
        QFETCH(bool, thirdStartsInPictures);
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        createFile(folder + QStringLiteral("photo.jpg"));
        ScopedScriptedPlatform scripted;
        // The answers span two calls: the first call uses two, the refused name and the accepted
        // one, and the second call uses the cancel.
        scripted.platform.saveAnswers = {folder + QStringLiteral("photo"), folder + secondName, std::nullopt};
        QString remembered;
        quill::SaveResultAs(pictureTarget(), remembered); // refused, then saved
        quill::SaveResultAs(pictureTarget(), remembered); // cancelled

        QCOMPARE(scripted.platform.saveCalls.size(), 3);
        QCOMPARE(scripted.platform.saveCalls[1].initialFolder, folder);
        QCOMPARE(scripted.platform.saveCalls[2].initialFolder, thirdStartsInPictures ? scripted.platform.pictures : folder);
        QVERIFY(QFile::exists(folder + QStringLiteral("photo2.jpg")));
    }

    void cancelAndEmptyNameWriteNothing_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        // An empty optional is a cancelled dialog; the next row is a dialog that was accepted with
        // an empty name.
        QTest::newRow("cancel") << std::optional<QString>();
        QTest::newRow("empty name") << std::optional<QString>(QString());
    }

    void cancelAndEmptyNameWriteNothing()
    {
        QFETCH(std::optional<QString>, answer);
        ScopedScriptedPlatform scripted;
        scripted.platform.saveAnswers = {answer};
        // Set by the content function, to show that the content is not even made when there is no
        // name to save under.
        bool produced = false;
        QString remembered = QStringLiteral("/kept/");
        quill::SaveResultAs({QStringLiteral("f"), QStringLiteral(".jpg"), [&] {
                                 produced = true;
                                 return kContent;
                             }},
                            remembered);
        QVERIFY(!produced);
        QCOMPARE(remembered, "/kept/");
        // An empty name ends the flow as a cancel does: the dialog is not opened again.
        QCOMPARE(scripted.platform.saveCalls.size(), 1);
        QCOMPARE(scripted.platform.unansweredDialogs, 0);
    }

    void aPicturesFolderThatCannotBeFoundLeavesTheDialogItsOwn()
    {
        ScopedScriptedPlatform scripted;
        // With neither a remembered folder nor a Pictures folder, the dialog is handed an empty
        // initial folder.
        scripted.platform.pictures.clear();
        scripted.platform.saveAnswers = {std::nullopt};
        QString remembered;
        quill::SaveResultAs(pictureTarget(), remembered);
        QCOMPARE(scripted.platform.saveCalls[0].initialFolder, QString());
    }

    void aNameTakenMeanwhileIsRefusedAndKept()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        ScopedScriptedPlatform scripted;
        scripted.platform.saveAnswers = {folder + QStringLiteral("race"), folder + QStringLiteral("other")};
        int produced = 0;
        QString remembered;
        // The content is made after the existence tests: the first time, someone else takes the name.
        quill::SaveResultAs({QStringLiteral("f"), QStringLiteral(".jpg"), [&] {
                                 // Both existence tests have passed by now, so only the creation
                                 // of the file itself can notice that race.jpg is there. If
                                 // creating it replaced an existing file, "theirs" would be lost.
                                 if (++produced == 1)
                                     createFile(folder + QStringLiteral("race.jpg"), "theirs");
                                 return kContent;
                             }},
                            remembered);
        QCOMPARE(readFile(folder + QStringLiteral("race.jpg")), QByteArrayLiteral("theirs"));
        QCOMPARE(readFile(folder + QStringLiteral("other.jpg")), kContent);
        QCOMPARE(scripted.platform.messages.size(), 1);
        QCOMPARE(scripted.platform.messages[0].text, "File name exists!");
        QCOMPARE(scripted.platform.saveCalls[1].initialFolder, folder);
        QCOMPARE(remembered, QString()); // the second save appended the extension
    }

    void aFileThatCannotBeCreatedIsAnErrorAndKeepsTheFolder()
    {
        QTemporaryDir dir;
        ScopedScriptedPlatform scripted;
        // The folder is never made, so creating the file fails for a reason other than a taken
        // name, and that ends in an Error instead of another dialog.
        const QString missingFolder = dir.path() + QStringLiteral("/missing/");
        scripted.platform.saveAnswers = {missingFolder + QStringLiteral("photo")};
        QString remembered = QStringLiteral("/kept/");
        try {
            quill::SaveResultAs(pictureTarget(), remembered);
            QFAIL("no error");
        } catch (const quill::Error& error) {
            // The message names the path that was tried, with the appended extension, not the name
            // as typed.
            QVERIFY2(error.message().contains(missingFolder + QStringLiteral("photo.jpg")), qPrintable(error.message()));
        }
        // The extension was appended here, yet the folder is kept: it is cleared only once the
        // save has succeeded.
        QCOMPARE(remembered, "/kept/");
    }

    void aWriterErrorWritesNothing()
    {
        QTemporaryDir dir;
        ScopedScriptedPlatform scripted;
        scripted.platform.saveAnswers = {dir.filePath(QStringLiteral("photo"))};
        QString remembered = QStringLiteral("/kept/");
        // The return type is spelled out because a body that only throws would be deduced as void,
        // which does not fit a function returning content.
        const auto failing = [] () -> QByteArray { throw quill::errors::savingBitmapFailed(); };
        QVERIFY_THROWS_EXCEPTION(quill::Error, quill::SaveResultAs({QStringLiteral("f"), QStringLiteral(".jpg"), failing}, remembered));
        // A failure while making the content must not leave an empty photo.jpg behind.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        QCOMPARE(remembered, "/kept/");
    }

    void textFileBytes_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ended lines") << "ab\ncd\n" << QByteArray("ab\r\ncd\r\n");
        // A missing final line end is supplied, so this text and the one in the row above give the
        // same bytes.
        QTest::newRow("last line unended") << "ab\ncd" << QByteArray("ab\r\ncd\r\n");
        QTest::newRow("blank line kept") << "a\n\nb\n" << QByteArray("a\r\n\r\nb\r\n");
        QTest::newRow("spaces kept") << "  \n" << QByteArray("  \r\n");
        // No text gives no bytes, not a lone line end.
        QTest::newRow("empty") << "" << QByteArray();
        // The é is U+00E9 and becomes the single byte E9; the euro sign lies outside Latin-1 and
        // becomes a question mark.
        QTest::newRow("Latin-1 and beyond") << "é€\n" << QByteArray("\xe9?\r\n");
    }

    void textFileBytes()
    {
        QFETCH(QString, memo);
        QFETCH(QByteArray, bytes);
        QCOMPARE(quill::textFileBytes(memo), bytes);
    }
};

QUILL_APP_TEST_MAIN(SaveResultTest)
#include "test_save_result.moc"
