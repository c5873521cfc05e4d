// libquillmark through its C API alone, as another program calls it: its outputs are the
// converter's byte for byte, photos given as a path, as bytes and as pixels agree, errors come as
// a status and a message, and several handles convert at once on several threads.
#include <quillmark/quillmark.h>

#include "ProgramRuns.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>
#include <vector>

namespace {

// The macro has to expand to a string literal: it is joined to the path at compile time. Every
// conversion here that succeeds starts from this photo or from the JPEG made of it.
const QString kAstronaut = QStringLiteral(QUILLMARK_SOURCE_DIR "/resources/photos/astronaut.png");

// The converter's file for `format` with the options given as its command line.
QByteArray convertersOutput(const QString& photo, const QStringList& pairs, const QString& format,
                            const QTemporaryDir& folder)
{
    // `pairs` is flat: name, value, name, value. An empty value stands for an option that takes
    // none, so {"light", "20"} becomes --light 20 and {"invert", ""} becomes --invert alone. The
    // length must be even, as pairs[i + 1] is read for each name.
    QStringList arguments;
    for (int i = 0; i < pairs.size(); i += 2) {
        arguments << u"--"_qs + pairs[i];
        if (!pairs[i + 1].isEmpty())
            arguments << pairs[i + 1];
    }
    const QString file = folder.filePath(u"converter."_qs + format);
    // Rows of the same format share this name, so the old file goes first: otherwise a run that
    // wrote nothing could pass with an earlier row's output.
    QFile::remove(file);
    // ANSI text goes to standard output only.
    if (format == u"ansi")
        arguments << u"--ansi"_qs << photo;
    else
        arguments << (format == u"jpg" || format == u"png" ? u"-o"_qs : u"--"_qs + format) << file << photo;
    const Run run = runProgram(QStringLiteral(QUILLMARK_CONVERTER), folder.path(), arguments);
    // QVERIFY returns without a value, which a function that gives back bytes cannot do, so the
    // helpers stop the whole program instead.
    if (run.exitCode != 0)
        qFatal("the converter failed: %s", run.err.constData());
    return format == u"ansi" ? run.out : readAll(file);
}

// Owns what the C API hands out.
struct Art {
    // Null until a conversion succeeds, so the destructor may run after a failed one too. Pass an
    // Art by reference: a copy would hold the same handle and free it a second time.
    qm_art* art = nullptr;
    ~Art() { qm_art_free(art); }
    QByteArray output(const char* format) const
    {
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        if (qm_art_output(art, format, &bytes, &size) != QM_OK)
            qFatal("no %s: %s", format, qm_last_error());
        // This constructor copies, so the result outlives the Art that the bytes came from.
        return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size));
    }
};

// Sets the options in order, stops at the first one refused and returns that status without
// converting. The photo stays the caller's to free; on success the art belongs to `art`. The UTF-8
// temporaries live until the end of the full expression, so the pointers hold for the length of
// each call.
qm_status convert(qm_photo* photo, const QStringList& pairs, Art& art)
{
    qm_options* options = nullptr;
    qm_status status = qm_options_new(&options);
    for (int i = 0; status == QM_OK && i < pairs.size(); i += 2)
        status = qm_options_set(options, pairs[i].toUtf8().constData(),
                                pairs[i + 1].isEmpty() ? nullptr : pairs[i + 1].toUtf8().constData());
    if (status == QM_OK)
        status = qm_convert(photo, options, &art.art);
    // Reached on failure as well; the handle is still null if it could not be made.
    qm_options_free(options);
    return status;
}

// The caller frees the handle. A missing file does not stop the program here, because the path is
// read only when the photo is converted.
qm_photo* photoFromPath(const QString& path)
{
    qm_photo* photo = nullptr;
    if (qm_photo_from_path(QFile::encodeName(path).constData(), &photo) != QM_OK)
        qFatal("%s", qm_last_error());
    return photo;
}

} // namespace

class LibraryTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    // Empty until the JPEG has been written in full, so it also tells whether the photo exists.
    QString jpeg_;

    // A photo-like JPEG, made when first needed (by the converter, which the run under the thread
    // sanitizer cannot start): the colour model's art of the sample photo.
    QString jpegPhoto_()
    {
        if (jpeg_.isEmpty()) {
            // Not "converter.jpg": convertersOutput() deletes and rewrites that name, and the row
            // that turns the JPEG photo into a JPEG would lose its own input.
            const QString path = folder_.filePath(u"photo.jpg"_qs);
            const QByteArray bytes = convertersOutput(kAstronaut, {u"model"_qs, u"colour"_qs}, u"jpg"_qs, folder_);
            QFile file(path);
            // The QFile closes at the end of this block, which flushes it before anything opens
            // the path.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                qFatal("cannot write the JPEG photo");
            jpeg_ = path;
        }
        return jpeg_;
    }

private slots:
    // If this fails, Qt Test runs none of the tests, which all count on the folder.
    void initTestCase() { QVERIFY(folder_.isValid()); }

    void theOutputsAreTheConverters_data()
    {
        // A flag rather than a path, so that the JPEG is made only once a row that needs it runs.
        QTest::addColumn<bool>("jpegPhoto");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("format");
        QTest::newRow("text rows") << false << QStringList{} << "txt";
        QTest::newRow("text rows of a JPEG, green, light 20")
            << true << QStringList{"channel", "green", "light", "20"} << "txt";
        QTest::newRow("text model PNG, own ramp") << false << QStringList{"ramp", "@#+. "} << "png";
        // The empty string reaches the library as a null value and the converter as a bare
        // --invert.
        QTest::newRow("text model inverted ANSI") << false << QStringList{"invert", ""} << "ansi";
        QTest::newRow("colour model JPEG") << true << QStringList{"model", "colour", "text", "Hello world"} << "jpg";
        QTest::newRow("colour model web page, width 120")
            << false << QStringList{"model", "colour", "width", "120"} << "html";
        QTest::newRow("text model SVG, scale 2") << false << QStringList{"scale", "2"} << "svg";
    }

    void theOutputsAreTheConverters()
    {
        QFETCH(bool, jpegPhoto);
        QFETCH(QStringList, options);
        QFETCH(QString, format);
        const QString photoPath = jpegPhoto ? jpegPhoto_() : kAstronaut;
        qm_photo* photo = photoFromPath(photoPath);
        Art art;
        QCOMPARE(convert(photo, options, art), QM_OK);
        // Freed before any output is asked for: the art must not depend on its photo, nor on the
        // options that convert() has already freed.
        qm_photo_free(photo);
        QCOMPARE(art.output(format.toUtf8().constData()), convertersOutput(photoPath, options, format, folder_));
    }

    // The grid, the rows and the picture are the TXT and PNG files' own, cell by cell.
    void theGridRowsAndPictureAreTheFiles()
    {
        qm_photo* photo = photoFromPath(kAstronaut);
        Art art;
        QCOMPARE(convert(photo, {}, art), QM_OK);
        qm_photo_free(photo);
        // Each line ends in "\r\n", so a split at "\n" leaves a "\r" on every piece and an empty
        // piece at the end: "ab\r\ncd\r\n" gives three pieces for two rows.
        const QList<QByteArray> lines = art.output("txt").split('\n');
        int columns = 0, rows = 0;
        QCOMPARE(qm_art_size(art.art, &columns, &rows), QM_OK);
        QCOMPARE(rows, lines.size() - 1);
        // trimmed() takes off the "\r", but spaces too, so this holds only while the art's first
        // row has no space at either end.
        QCOMPARE(columns, lines.first().trimmed().size());
        // Two opposite corners and a cell between them. The API takes the column first, while
        // `lines` is indexed by row first.
        for (const auto& [column, row] : {std::pair{0, 0}, std::pair{columns - 1, rows - 1}, std::pair{17, rows / 2}}) {
            uint32_t character = 0, argb = 0;
            QCOMPARE(qm_art_cell(art.art, column, row, &character, &argb), QM_OK);
            // Through uchar, since a plain char may be signed and a byte above 127 would widen to
            // a huge number.
            QCOMPARE(character, uint32_t(uchar(lines[row][column])));
            QCOMPARE(argb, 0xFF000000u); // the text model's ink
        }
        const char* text = nullptr;
        QCOMPARE(qm_art_text(art.art, &text), QM_OK);
        QCOMPARE(QByteArray(text), art.output("txt").replace("\r\n", "\n"));

        const uint8_t* rgba = nullptr;
        int width = 0, height = 0;
        size_t stride = 0;
        QCOMPARE(qm_art_picture(art.art, &rgba, &width, &height, &stride), QM_OK);
        // This QImage only wraps the library's memory, so `art` has to outlive it. The stride is
        // passed on because rows need not be packed tightly.
        const QImage picture(rgba, width, height, qsizetype(stride), QImage::Format_RGBA8888);
        const QImage png = QImage::fromData(convertersOutput(kAstronaut, {}, u"png"_qs, folder_));
        // QImages of different formats do not compare equal, so both sides are brought to RGB32
        // first, which also leaves alpha out of the comparison.
        QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), png.convertToFormat(QImage::Format_RGB32));
    }

    void bytesAndPixelsGiveWhatThePathGives_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("text model") << QStringList{};
        QTest::newRow("colour model") << QStringList{"model", "colour"};
    }

    void bytesAndPixelsGiveWhatThePathGives()
    {
        QFETCH(QStringList, options);
        QFile file(kAstronaut);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // RGBA8888 is red, green, blue, alpha in byte order on any machine, with the colours not
        // premultiplied.
        const QImage decoded = QImage::fromData(bytes).convertToFormat(QImage::Format_RGBA8888);
        qm_photo* fromPath = photoFromPath(kAstronaut);
        qm_photo* fromBytes = nullptr;
        qm_photo* fromPixels = nullptr;
        QCOMPARE(qm_photo_from_bytes(bytes.constData(), size_t(bytes.size()), &fromBytes), QM_OK);
        QCOMPARE(qm_photo_from_rgba(decoded.constBits(), decoded.width(), decoded.height(),
                                    size_t(decoded.bytesPerLine()), &fromPixels),
                 QM_OK);
        // `bytes` and `decoded` stay in scope past the conversions, so the handles made from them
        // never outlive their data.
        Art byPath, byBytes, byPixels;
        QCOMPARE(convert(fromPath, options, byPath), QM_OK);
        QCOMPARE(convert(fromBytes, options, byBytes), QM_OK);
        QCOMPARE(convert(fromPixels, options, byPixels), QM_OK);
        for (qm_photo* photo : {fromPath, fromBytes, fromPixels})
            qm_photo_free(photo);
        QCOMPARE(byBytes.output("png"), byPath.output("png"));
        QCOMPARE(byPixels.output("png"), byPath.output("png"));
    }

    void failuresComeAsAStatusAndAMessage()
    {
        qm_photo* photo = nullptr;
        Art art;
        QCOMPARE(qm_photo_from_path("/no/such/photo.jpg", &photo), QM_OK); // read when converted
        QCOMPARE(qm_convert(photo, nullptr, &art.art), QM_ERROR_PHOTO);
        QCOMPARE(QString::fromUtf8(qm_last_error()), u"Cannot open file \"/no/such/photo.jpg\". No such file or directory"_qs);
        // A failed conversion leaves the handle null, which lets the same Art serve the calls that
        // follow.
        QVERIFY(art.art == nullptr);
        qm_photo_free(photo);

        const QByteArray junk("not a photo at all");
        QCOMPARE(qm_photo_from_bytes(junk.constData(), size_t(junk.size()), &photo), QM_OK);
        QCOMPARE(qm_convert(photo, nullptr, &art.art), QM_ERROR_PHOTO);
        QVERIFY(QByteArray(qm_last_error()).startsWith("the bytes hold no photo"));
        qm_photo_free(photo);

        qm_options* options = nullptr;
        QCOMPARE(qm_options_new(&options), QM_OK);
        QCOMPARE(qm_options_set(options, "light", "300"), QM_ERROR_OPTION);
        QCOMPARE(QString::fromUtf8(qm_last_error()), u"--light takes a whole number from 0 to 100, not \"300\""_qs);
        QCOMPARE(qm_options_set(options, "brightness", "3"), QM_ERROR_OPTION);
        QCOMPARE(qm_options_set(options, "output-dir", "art"), QM_ERROR_OPTION);
        // Each of these two settings is valid alone; the clash between them shows only when
        // qm_convert() sees them together.
        QCOMPARE(qm_options_set(options, "model", "colour"), QM_OK);
        QCOMPARE(qm_options_set(options, "channel", "green"), QM_OK);
        photo = photoFromPath(kAstronaut);
        QCOMPARE(qm_convert(photo, options, &art.art), QM_ERROR_OPTION);
        QCOMPARE(QString::fromUtf8(qm_last_error()), u"--channel and --light are for the text model"_qs);
        qm_options_free(options);

        QCOMPARE(qm_convert(nullptr, nullptr, &art.art), QM_ERROR_ARGUMENT);
        QCOMPARE(qm_convert(photo, nullptr, nullptr), QM_ERROR_ARGUMENT);
        QCOMPARE(qm_options_set(nullptr, "light", "3"), QM_ERROR_ARGUMENT);
        int columns = 0, rows = 0;
        QCOMPARE(qm_art_size(nullptr, &columns, &rows), QM_ERROR_ARGUMENT);
        QCOMPARE(qm_photo_from_rgba(nullptr, 1, 1, 4, &photo), QM_ERROR_ARGUMENT);
        // Tells of the latest failure, here the null pixels, so it has to come before another call
        // fails.
        QVERIFY(QByteArray(qm_last_error()).contains("NULL"));
        qm_photo_free(nullptr);
        qm_art_free(nullptr);
        qm_options_free(nullptr);

        qm_photo* kept = photoFromPath(kAstronaut);
        // The first conversion in this test that succeeds, so `art` owns a handle from here on and
        // has nothing earlier to release.
        QCOMPARE(qm_convert(kept, nullptr, &art.art), QM_OK);
        uint32_t character = 0, argb = 0;
        QCOMPARE(qm_art_cell(art.art, -1, 0, &character, &argb), QM_ERROR_ARGUMENT);
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        QCOMPARE(qm_art_output(art.art, "gif", &bytes, &size), QM_ERROR_ARGUMENT);
        qm_photo_free(kept);
        qm_photo_free(photo);
    }

    // Distinct handles on several threads at once give what one thread gives.
    void severalThreadsConvertAtOnce()
    {
        const QList<QStringList> cases = {{}, {"model", "colour"}, {"light", "70"}, {"invert", ""},
                                          {"channel", "blue"}, {"model", "colour", "text", "abc"}};
        QList<QByteArray> alone;
        for (const QStringList& options : cases) {
            qm_photo* photo = photoFromPath(kAstronaut);
            Art art;
            QCOMPARE(convert(photo, options, art), QM_OK);
            alone << art.output("png");
            qm_photo_free(photo);
        }
        // Six cases in two rounds make twelve threads; threads 0 and 6, for example, convert with
        // the same options at the same time.
        constexpr int kRounds = 2;
        // Given its full size before any thread starts: each thread writes only its own element
        // and nothing reallocates, so no lock is needed.
        std::vector<QByteArray> together(size_t(cases.size() * kRounds));
        std::vector<std::thread> threads;
        // `i` is captured by value because the loop goes on changing it. The rest is captured by
        // reference and must outlive the joins below.
        for (qsizetype i = 0; i < qsizetype(together.size()); ++i)
            threads.emplace_back([&, i] {
                qm_photo* photo = photoFromPath(kAstronaut);
                Art art;
                // A failure leaves the element empty, and the comparison on the main thread then
                // reports it.
                if (convert(photo, cases[i % cases.size()], art) == QM_OK)
                    together[size_t(i)] = art.output("png");
                qm_photo_free(photo);
            });
        // All are joined before any comparison: QCOMPARE returns from the test when it fails, and
        // destroying a std::thread that is still joinable ends the program.
        for (std::thread& thread : threads)
            thread.join();
        for (qsizetype i = 0; i < qsizetype(together.size()); ++i)
            QCOMPARE(together[size_t(i)], alone[i % cases.size()]);
    }
};

// Makes no application object, so the library has to convert without one, as it would in a program
// that does not use Qt.
QTEST_APPLESS_MAIN(LibraryTest)
#include "test_library.moc"
