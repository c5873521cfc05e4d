// The converter's SVG and PDF read back by real readers: pdftoppm and rsvg-convert render them at
// the picture's size and must give the PNG's pixels within a small tolerance; pdftotext must give
// the text model's rows; pdffonts must find the drawing font embedded as a subset.
//
// Tolerance, per rendering: the mean absolute difference of the colour channels is at most 1.0
// level, and at most 0.1 % of the pixels differ by more than 32 levels in a channel. Measured on
// the sample photo: SVG 0.40 (text model) and 0.15 (colour model) mean with nothing above 32; PDF
// 0.10 and 0.27 mean with 0 % and 0.02 % above 32 (the readers smooth the logo's edges). A
// character one pixel off, a row off by one or a wrong colour gives several levels of mean.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kSamplePhoto = QStringLiteral(QUILLMARK_SOURCE_DIR "/resources/photos/astronaut.png");
constexpr double kMostMeanDifference = 1.0;
constexpr int kLargeDifference = 32;
constexpr double kMostLargeShare = 0.001;

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit) {
        result.err = process.readAllStandardError() + process.errorString().toUtf8();
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

struct Difference {
    double mean = 0;
    double largeShare = 0;
    QString describe() const
    {
        return QStringLiteral("mean %1, %2 % above %3").arg(mean, 0, 'f', 4).arg(largeShare * 100, 0, 'f', 4).arg(kLargeDifference);
    }
    bool within() const { return mean <= kMostMeanDifference && largeShare <= kMostLargeShare; }
};

Difference difference(const QImage& a, const QImage& b)
{
    const QImage left = a.convertToFormat(QImage::Format_RGB32), right = b.convertToFormat(QImage::Format_RGB32);
    qint64 sum = 0, large = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            const int dr = qAbs(qRed(l[x]) - qRed(r[x])), dg = qAbs(qGreen(l[x]) - qGreen(r[x])),
                      db = qAbs(qBlue(l[x]) - qBlue(r[x]));
            sum += dr + dg + db;
            large += std::max({dr, dg, db}) > kLargeDifference;
        }
    }
    const double pixels = double(left.width()) * left.height();
    return {sum / (3 * pixels), large / pixels};
}

QImage readPicture(const QString& path)
{
    QImageReader reader(path);
    return reader.read();
}

QStringList rowsWithoutTrailingSpaces(const QString& text)
{
    QStringList rows = text.split(u'\n');
    while (!rows.isEmpty() && rows.last().trimmed().isEmpty())
        rows.removeLast();
    for (QString& row : rows) {
        row.remove(u'\r');
        row.remove(u'\f');
        while (row.endsWith(u' '))
            row.chop(1);
    }
    return rows;
}

} // namespace

class PrintReadersTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QProcessEnvironment svgReader_; // the bundled fonts, as a system holding them would offer them

    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

    void convert(const QStringList& arguments)
    {
        const Run result = run(QStringLiteral(QUILLMARK_CONVERTER), arguments + QStringList{"--overwrite", kSamplePhoto});
        QVERIFY2(result.exitCode == 0, result.err.constData());
    }

    QImage renderPdf(const QString& pdf, int dpi = 72)
    {
        const QString base = pdf + QStringLiteral("-page");
        const Run result = run(QStringLiteral("pdftoppm"), {"-r", QString::number(dpi), "-png", "-singlefile", pdf, base});
        if (result.exitCode != 0)
            qWarning("pdftoppm: %s", result.err.constData());
        return readPicture(base + QStringLiteral(".png"));
    }

    QImage renderSvg(const QString& svg)
    {
        const QString png = svg + QStringLiteral("-rendered.png");
        const Run result = run(QStringLiteral("rsvg-convert"), {svg, "-o", png}, svgReader_);
        if (result.exitCode != 0)
            qWarning("rsvg-convert: %s", result.err.constData());
        return readPicture(png);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QImageReader::setAllocationLimit(0);
        for (const char* tool : {"pdftoppm", "pdftotext", "pdffonts", "pdfinfo", "rsvg-convert"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                     qPrintable(QStringLiteral("%1 is missing: scripts/install-deps installs poppler-utils and librsvg2-bin")
                                    .arg(QString::fromLatin1(tool))));
        QFile config(path("fonts.conf"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                     "<dir>" QUILLMARK_SOURCE_DIR "/resources/fonts</dir>\n<cachedir>"
                     + path("font-cache").toUtf8() + "</cachedir>\n</fontconfig>\n");
        config.close();
        svgReader_ = QProcessEnvironment::systemEnvironment();
        svgReader_.insert(QStringLiteral("FONTCONFIG_FILE"), path("fonts.conf"));
    }

    void readersRenderThePicture_data()
    {
        QTest::addColumn<QStringList>("model");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qint64>("largestSvg");
        QTest::addColumn<qint64>("largestPdf");
        QTest::newRow("text model") << QStringList{} << QSize(1998, 2331) << qint64(300000) << qint64(150000);
        QTest::newRow("colour model") << QStringList{"--model", "colour"} << QSize(1665, 2331) << qint64(5000000)
                                      << qint64(2000000);
    }

    void readersRenderThePicture()
    {
        QFETCH(QStringList, model);
        QFETCH(QSize, size);
        convert(model + QStringList{"-o", path("art.png"), "--svg", path("art.svg"), "--pdf", path("art.pdf")});
        const QImage picture = readPicture(path("art.png"));
        QCOMPARE(picture.size(), size);
        // The art-sized page: one point per pixel.
        const Run info = run(QStringLiteral("pdfinfo"), {path("art.pdf")});
        QVERIFY2(info.out.contains(QStringLiteral("Page size:       %1 x %2 pts\n").arg(size.width()).arg(size.height()).toLatin1()),
                 info.out.constData());
        const qint64 svgSize = QFileInfo(path("art.svg")).size(), pdfSize = QFileInfo(path("art.pdf")).size();
        qInfo("SVG %lld bytes, PDF %lld bytes", svgSize, pdfSize);
        QFETCH(qint64, largestSvg);
        QFETCH(qint64, largestPdf);
        QVERIFY(svgSize <= largestSvg);
        QVERIFY(pdfSize <= largestPdf);
        for (const auto& [reader, rendered] : {std::pair{"pdftoppm", renderPdf(path("art.pdf"))},
                                               std::pair{"rsvg-convert", renderSvg(path("art.svg"))}}) {
            QCOMPARE(rendered.size(), picture.size());
            const Difference found = difference(picture, rendered);
            qInfo("%s: %s", reader, qPrintable(found.describe()));
            QVERIFY2(found.within(), qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(reader), found.describe())));
        }
    }

    void pdfTextIsTheTextRows()
    {
        convert({"--txt", path("rows.txt"), "--pdf", path("rows.pdf")});
        QFile rows(path("rows.txt"));
        QVERIFY(rows.open(QIODevice::ReadOnly));
        const QStringList expected = rowsWithoutTrailingSpaces(QString::fromLatin1(rows.readAll()));
        QCOMPARE(expected.size(), 333);
        // One character every cell width (6 points on the art-sized page).
        const Run text = run(QStringLiteral("pdftotext"), {"-fixed", "6", path("rows.pdf"), "-"});
        QCOMPARE(text.exitCode, 0);
        QCOMPARE(rowsWithoutTrailingSpaces(QString::fromUtf8(text.out)), expected);
    }

    void pdfEmbedsTheUsedGlyphsOnly()
    {
        convert({"--model", "colour", "--pdf", path("fonts.pdf")});
        const Run fonts = run(QStringLiteral("pdffonts"), {path("fonts.pdf")});
        QCOMPARE(fonts.exitCode, 0);
        const QStringList lines = QString::fromUtf8(fonts.out).split(u'\n', Qt::SkipEmptyParts).mid(2);
        QCOMPARE(lines.size(), 1);
        const QStringList columns = lines.first().split(u' ', Qt::SkipEmptyParts);
        // name, type (two words), encoding, emb, sub, uni, object id
        QCOMPARE(columns.value(0), QStringLiteral("LiberationMono-Bold"));
        QCOMPARE(columns.value(4), QStringLiteral("yes")); // embedded
        QCOMPARE(columns.value(6), QStringLiteral("yes")); // with a map back to the characters
        // The font program holds the used glyphs only: a few kB, not the 300 kB font file.
        QFile pdf(path("fonts.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(QRegularExpression(QStringLiteral("/FontName /[A-Z]{6}\\+LiberationMono-Bold")).match(QString::fromLatin1(bytes)).hasMatch());
        const QRegularExpressionMatch length = QRegularExpression(QStringLiteral("/Length1 (\\d+)")).match(QString::fromLatin1(bytes));
        QVERIFY(length.hasMatch());
        QVERIFY2(length.captured(1).toInt() < 30000, qPrintable(length.captured(1)));
    }

    // A4: the art fitted inside 10 mm margins and centred; the page around it stays white.
    void pdfOnPaper()
    {
        convert({"--model", "colour", "-o", path("paper.png"), "--pdf", path("paper.pdf"), "--page", "a4"});
        const Run info = run(QStringLiteral("pdfinfo"), {path("paper.pdf")});
        QVERIFY2(info.out.contains("Page size:       595 x 842 pts (A4)"), info.out.constData());
        const QImage picture = readPicture(path("paper.png"));
        QCOMPARE(picture.size(), QSize(1665, 2331));
        const QImage page = renderPdf(path("paper.pdf"), 144).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(page.size(), QSize(1190, 1684));
        // At 144 dpi a point is two pixels; the art is relatively wider than A4: as wide as the
        // margins allow, and centred from top to bottom.
        const double margin = 2 * 10 / 25.4 * 72, width = 1190 - 2 * margin, height = width * 2331 / 1665;
        const QRect art(qRound(margin), qRound((1684 - height) / 2), qRound(width), qRound(height));
        int outsideNotWhite = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (!art.adjusted(-1, -1, 1, 1).contains(x, y) && page.pixel(x, y) != 0xFFFFFFFFu)
                    ++outsideNotWhite;
        QCOMPARE(outsideNotWhite, 0);
        // Inside, the page shows the picture: both reduced to the same small size agree closely.
        const QSize small(111, 155);
        const QImage shown = page.copy(art).scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const Difference found = difference(picture.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), shown);
        qInfo("A4 page against the picture, both at 111 x 155: %s", qPrintable(found.describe()));
        QVERIFY2(found.mean <= 3.0, qPrintable(found.describe()));
    }

    // --scale 3: the picture exactly three times as large; the SVG, three times as large too,
    // renders like it, the art-sized PDF page is three times as large; --scale 1 is the default picture byte for byte.
    void scaledPicture()
    {
        convert({"--width", "100", "-o", path("plain.png")});
        convert({"--width", "100", "--scale", "1", "-o", path("one.png")});
        convert({"--width", "100", "--scale", "3", "-o", path("three.png"), "--svg", path("three.svg"), "--pdf",
                 path("three.pdf")});
        QFile plain(path("plain.png")), one(path("one.png"));
        QVERIFY(plain.open(QIODevice::ReadOnly) && one.open(QIODevice::ReadOnly));
        QCOMPARE(one.readAll(), plain.readAll());
        const QImage small = readPicture(path("plain.png")), large = readPicture(path("three.png"));
        QCOMPARE(small.size(), QSize(100 * 6, 100 * 7));
        QCOMPARE(large.size(), small.size() * 3);
        const QImage rendered = renderSvg(path("three.svg"));
        QCOMPARE(rendered.size(), large.size());
        const Difference found = difference(large, rendered);
        qInfo("rsvg-convert at scale 3: %s", qPrintable(found.describe()));
        QVERIFY2(found.within(), qPrintable(found.describe()));
        const Run info = run(QStringLiteral("pdfinfo"), {path("three.pdf")});
        QVERIFY2(info.out.contains("Page size:       1800 x 2100 pts"), info.out.constData());
    }

    void batchWritesSvgAndPdf()
    {
        const Run result = run(QStringLiteral(QUILLMARK_CONVERTER),
                               {"--output-dir", path("batch"), "--format", "svg,pdf", "--width", "40", kSamplePhoto});
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QFile svg(path("batch/astronaut.svg")), pdf(path("batch/astronaut.pdf"));
        QVERIFY(svg.open(QIODevice::ReadOnly) && pdf.open(QIODevice::ReadOnly));
        QVERIFY(svg.read(5) == "<?xml");
        QVERIFY(pdf.read(5) == "%PDF-");
        QCOMPARE(QDir(path("batch")).entryList(QDir::Files).size(), 2);
    }
};

QTEST_MAIN(PrintReadersTest)
#include "test_print_readers.moc"
