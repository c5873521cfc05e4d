// The converter's SVG and PDF read back by the readers people open them with: pdftoppm, rsvg-convert
// and headless Chromium render them at the picture's size and must give the PNG's picture;
// pdftotext and the PDF's own map from glyphs to characters must give the text rows, spaces
// included; pdffonts must find the drawing font embedded as a subset.
//
// Tolerance with the bundled font, per rendering: the mean absolute difference of the colour
// channels is at most 1.0 level, and at most 0.1 % of the pixels differ by more than 32 levels in a
// channel. Measured on the sample photo: SVG 0.40 (text model) and 0.15 (colour model) mean with
// nothing above 32; PDF 0.10 and 0.27 mean with 0 % and 0.02 % above 32 (the readers smooth the
// logo's edges). A character one pixel off, a row off by one or a wrong colour gives several
// levels of mean.
//
// With another font, or in a browser, the glyphs' shapes and smoothing differ, so the picture is
// compared block by block: the correlation of 8 x 8 block means must be at least 0.99, and no band
// of rows may be shifted sideways against the picture (a row whose characters drift from their
// cells shows as a shift of its right end).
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
#include <QUrl>
#include <QtEndian>
#include <cmath>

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

QImage grey(const QImage& picture)
{
    return picture.convertToFormat(QImage::Format_Grayscale8);
}

struct Agreement {
    double correlation = 0; // of the 8 x 8 block means
    int worstShift = 0;     // the largest sideways shift of a band's right quarter, in pixels (up to 2)
    QString describe() const { return QStringLiteral("block correlation %1, worst shift %2 px").arg(correlation, 0, 'f', 4).arg(worstShift); }
    bool within() const { return correlation >= 0.99 && worstShift == 0; }
};

// How well `rendered` shows `picture`: block means correlated, and for every band of 112 pixel
// rows (16 rows of cells) the sideways shift of the right quarter that makes the two agree best.
// Shifts are tried up to 2 pixels, less than half a cell: a whole cell's shift would match rows
// of one repeated character as well. Characters drifting from their cells drift gradually along
// the row, so the right quarter shows shifts below a cell.
Agreement agreement(const QImage& picture, const QImage& rendered)
{
    const QImage a = grey(picture), b = grey(rendered);
    constexpr int kBlock = 8;
    QList<double> left, right;
    for (int by = 0; by + kBlock <= a.height(); by += kBlock) {
        for (int bx = 0; bx + kBlock <= a.width(); bx += kBlock) {
            double sumA = 0, sumB = 0;
            for (int y = by; y < by + kBlock; ++y) {
                for (int x = bx; x < bx + kBlock; ++x) {
                    sumA += a.constScanLine(y)[x];
                    sumB += b.constScanLine(y)[x];
                }
            }
            left.append(sumA);
            right.append(sumB);
        }
    }
    double meanA = 0, meanB = 0;
    for (qsizetype i = 0; i < left.size(); ++i) {
        meanA += left[i];
        meanB += right[i];
    }
    meanA /= left.size();
    meanB /= right.size();
    double product = 0, squaresA = 0, squaresB = 0;
    for (qsizetype i = 0; i < left.size(); ++i) {
        product += (left[i] - meanA) * (right[i] - meanB);
        squaresA += (left[i] - meanA) * (left[i] - meanA);
        squaresB += (right[i] - meanB) * (right[i] - meanB);
    }
    Agreement found;
    found.correlation = product / std::sqrt(squaresA * squaresB);
    constexpr int kBand = 112, kMostShift = 2;
    const int from = a.width() * 3 / 4, to = a.width() - kMostShift;
    for (int top = 0; top + kBand <= a.height(); top += kBand) {
        qint64 best = -1;
        int bestShift = 0;
        for (int shift = -kMostShift; shift <= kMostShift; ++shift) {
            qint64 sum = 0;
            for (int y = top; y < top + kBand; ++y)
                for (int x = from; x < to; ++x)
                    sum += std::abs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x + shift]));
            if (best < 0 || sum < best || (sum == best && std::abs(shift) < std::abs(bestShift))) {
                best = sum;
                bestShift = shift;
            }
        }
        found.worstShift = std::max(found.worstShift, std::abs(bestShift));
    }
    return found;
}

// The streams of a PDF, inflated.
QList<QByteArray> pdfStreams(const QByteArray& pdf)
{
    QList<QByteArray> streams;
    static const QRegularExpression stream(QStringLiteral("/Length (\\d+) /Filter /FlateDecode >>\nstream\n"));
    for (auto it = stream.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QByteArray compressed = pdf.mid(match.capturedEnd(), match.captured(1).toLongLong());
        QByteArray prefixed(4, '\0');
        qToBigEndian<quint32>(quint32(compressed.size() * 8), prefixed.data());
        streams.append(qUncompress(prefixed + compressed));
    }
    return streams;
}

// The rows of a PDF's text as its content gives them through its glyph-to-character map: the
// glyphs of each row's marked span, each turned into its character.
QStringList rowsThroughTheMap(const QByteArray& pdf)
{
    QHash<QString, QChar> characters;
    QByteArray content;
    for (const QByteArray& stream : pdfStreams(pdf)) {
        if (stream.contains("beginbfchar")) {
            static const QRegularExpression entry(QStringLiteral("<([0-9A-F]{4})> <([0-9A-F]{4})>"));
            for (auto it = entry.globalMatch(QString::fromLatin1(stream)); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                characters.insert(match.captured(1), QChar(match.captured(2).toUShort(nullptr, 16)));
            }
        } else if (stream.contains(" Tj")) {
            content = stream;
        }
    }
    QStringList rows;
    for (const QByteArray& line : content.split('\n')) {
        if (line.contains(" BDC "))
            rows.append(QString());
        static const QRegularExpression shown(QStringLiteral("<([0-9A-F]*)> Tj"));
        const QRegularExpressionMatch match = shown.match(QString::fromLatin1(line));
        if (match.hasMatch() && !rows.isEmpty())
            for (qsizetype at = 0; at < match.captured(1).size(); at += 4)
                rows.last() += characters.value(match.captured(1).mid(at, 4), QChar(u'?'));
    }
    return rows;
}

// The picture's rows of characters: the text model's --txt, or the colour model's --ansi without
// its colour sequences.
QStringList rowsOf(const QByteArray& text, bool ansi)
{
    QString rows = ansi ? QString::fromUtf8(text) : QString::fromLatin1(text);
    if (ansi)
        rows.remove(QRegularExpression(QStringLiteral("\x1b\\[[0-9;]*m")));
    rows.remove(u'\r');
    QStringList list = rows.split(u'\n');
    if (!list.isEmpty() && list.last().isEmpty())
        list.removeLast();
    return list;
}

} // namespace

class PrintReadersTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QProcessEnvironment svgReader_;   // the bundled fonts, as a system holding them would offer them
    QProcessEnvironment withoutFont_; // another monospace font only: a machine without Liberation Mono
    QString otherFont_;               // its family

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

    QImage renderSvg(const QString& svg) { return renderSvg(svg, svgReader_); }

    QImage renderSvg(const QString& svg, const QProcessEnvironment& environment)
    {
        const QString png = svg + QStringLiteral("-rendered.png");
        const Run result = run(QStringLiteral("rsvg-convert"), {svg, "-o", png}, environment);
        if (result.exitCode != 0)
            qWarning("rsvg-convert: %s", result.err.constData());
        return readPicture(png);
    }

    // Headless Chromium's screenshot of the SVG at its own size. Its window is taller than the
    // picture: the new headless mode's viewport is shorter than the window it is given.
    QImage renderInChromium(const QString& svg, QSize size)
    {
        const QString browser = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        const QString png = svg + QStringLiteral("-chromium.png");
        const Run result = run(browser, {"--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                                         "--force-device-scale-factor=1", "--user-data-dir=" + path("chromium-profile"),
                                         QStringLiteral("--window-size=%1,%2").arg(size.width()).arg(size.height() + 200),
                                         "--screenshot=" + png, QUrl::fromLocalFile(svg).toString()});
        if (result.exitCode != 0)
            qWarning("chromium: %s", result.err.constData());
        return readPicture(png).copy(QRect(QPoint(0, 0), size));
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

        // A machine without Liberation Mono: fontconfig knows one folder holding another bold
        // monospace font of the system (DejaVu Sans Mono on Debian).
        const Run monospace = run(QStringLiteral("fc-list"), {":spacing=100:weight=200", "file"});
        QString other;
        for (const QString& line : QString::fromUtf8(monospace.out).split(u'\n', Qt::SkipEmptyParts)) {
            const QString file = line.section(u':', 0, 0).trimmed();
            if (!file.contains(u"Liberation", Qt::CaseInsensitive) && (other.isEmpty() || file.contains(u"DejaVu")))
                other = file;
        }
        QVERIFY2(!other.isEmpty(), "no bold monospace font other than Liberation Mono is installed");
        QVERIFY(QDir().mkpath(path("other-font")));
        QVERIFY(QFile::link(other, path("other-font/") + QFileInfo(other).fileName()));
        QFile otherConfig(path("other-fonts.conf"));
        QVERIFY(otherConfig.open(QIODevice::WriteOnly));
        otherConfig.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n<dir>"
                          + path("other-font").toUtf8() + "</dir>\n<cachedir>" + path("other-font-cache").toUtf8()
                          + "</cachedir>\n</fontconfig>\n");
        otherConfig.close();
        withoutFont_ = QProcessEnvironment::systemEnvironment();
        withoutFont_.insert(QStringLiteral("FONTCONFIG_FILE"), path("other-fonts.conf"));
        otherFont_ = QString::fromUtf8(run(QStringLiteral("fc-match"), {"-f", "%{family}", "Liberation Mono:bold"}, withoutFont_).out);
        QVERIFY2(!otherFont_.contains(u"Liberation"), qPrintable(otherFont_));
    }

    void readersRenderThePicture_data()
    {
        QTest::addColumn<QStringList>("model");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qint64>("largestSvg");
        QTest::addColumn<qint64>("largestPdf");
        QTest::newRow("text model") << QStringList{} << QSize(1998, 2331) << qint64(1000000) << qint64(150000);
        QTest::newRow("colour model") << QStringList{"--model", "colour"} << QSize(1665, 2331) << qint64(6000000)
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

    // Both models' SVG in the readers people have: a browser, and rsvg-convert on a machine
    // without the drawing font, which takes a span's first position only.
    void svgInReadersWithoutTheFont_data()
    {
        QTest::addColumn<QStringList>("model");
        QTest::addColumn<QString>("reader");
        for (const QString& reader : {QStringLiteral("chromium"), QStringLiteral("rsvg-convert")}) {
            QTest::addRow("text model, %s", qPrintable(reader)) << QStringList{} << reader;
            QTest::addRow("colour model, %s", qPrintable(reader)) << QStringList{"--model", "colour"} << reader;
        }
    }

    void svgInReadersWithoutTheFont()
    {
        QFETCH(QStringList, model);
        QFETCH(QString, reader);
        if (reader == u"chromium" && QStandardPaths::findExecutable(reader).isEmpty())
            QSKIP("chromium is missing: scripts/install-deps installs it");
        const QString name = QStringLiteral("shown-%1").arg(model.isEmpty() ? u"text" : u"colour");
        convert(model + QStringList{"-o", path(name + ".png"), "--svg", path(name + ".svg")});
        const QImage picture = readPicture(path(name + ".png"));
        const QImage rendered = reader == u"chromium" ? renderInChromium(path(name + ".svg"), picture.size())
                                                      : renderSvg(path(name + ".svg"), withoutFont_);
        QCOMPARE(rendered.size(), picture.size());
        const Agreement found = agreement(picture, rendered);
        qInfo("%s%s: %s", qPrintable(reader), reader == u"chromium" ? "" : qPrintable(" with " + otherFont_),
              qPrintable(found.describe()));
        QVERIFY2(found.within(), qPrintable(found.describe()));
    }

    // The text comes back as the rows, spaces as spaces, on the art-sized page and on paper where
    // every character is smaller than poppler keeps beyond its first 50,000: through the glyphs'
    // map, and through pdftotext.
    void pdfTextIsTheTextRows_data()
    {
        QTest::addColumn<QStringList>("model");
        QTest::addColumn<QStringList>("page");
        QTest::newRow("text model") << QStringList{"--txt", "rows.txt"} << QStringList{};
        QTest::newRow("text model on a4") << QStringList{"--txt", "rows.txt"} << QStringList{"--page", "a4"};
        QTest::newRow("colour model on a3") << QStringList{"--model", "colour", "--ansi"} << QStringList{"--page", "a3"};
    }

    void pdfTextIsTheTextRows()
    {
        QFETCH(QStringList, model);
        QFETCH(QStringList, page);
        const bool colour = model.contains(QStringLiteral("colour"));
        if (!colour)
            model[1] = path(model[1]);
        const Run result = run(QStringLiteral(QUILLMARK_CONVERTER),
                               model + page + QStringList{"--pdf", path("rows.pdf"), "--overwrite", kSamplePhoto});
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QByteArray text = result.out;
        if (!colour) {
            QFile rows(path("rows.txt"));
            QVERIFY(rows.open(QIODevice::ReadOnly));
            text = rows.readAll();
        }
        const QStringList expected = rowsOf(text, colour);
        QCOMPARE(expected.size(), 333);
        QVERIFY(expected.join(QString()).count(u' ') > 1000);
        QFile pdf(path("rows.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QCOMPARE(rowsThroughTheMap(pdf.readAll()), expected);
        const Run raw = run(QStringLiteral("pdftotext"), {"-raw", path("rows.pdf"), "-"});
        QCOMPARE(raw.exitCode, 0);
        QCOMPARE(rowsWithoutTrailingSpaces(QString::fromUtf8(raw.out)), rowsWithoutTrailingSpaces(expected.join(u'\n')));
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
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+LiberationMono-Bold$")).match(columns.value(0)).hasMatch(),
                 qPrintable(columns.value(0)));
        QCOMPARE(columns.value(4), QStringLiteral("yes")); // embedded
        QCOMPARE(columns.value(5), QStringLiteral("yes")); // as a subset
        QCOMPARE(columns.value(6), QStringLiteral("yes")); // with a map back to the characters
        // The font program holds the used glyphs only: a few kB, not the 300 kB font file.
        QFile pdf(path("fonts.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.contains("/FontName /" + columns.value(0).toLatin1() + ' '));
        const QRegularExpressionMatch length = QRegularExpression(QStringLiteral("/Length1 (\\d+)")).match(QString::fromLatin1(bytes));
        QVERIFY(length.hasMatch());
        QVERIFY2(length.captured(1).toInt() < 30000, qPrintable(length.captured(1)));
    }

    // --scale 8 would make a page of 15,984 x 18,648 points: the page stays within 14,400.
    void pdfPageWithinTheLimit()
    {
        convert({"--scale", "8", "--pdf", path("large.pdf")});
        const Run info = run(QStringLiteral("pdfinfo"), {path("large.pdf")});
        const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size: +([0-9.]+) x ([0-9.]+) pts")).match(QString::fromLatin1(info.out));
        QVERIFY2(size.hasMatch(), info.out.constData());
        QCOMPARE(size.captured(2).toDouble(), 14400.0);
        QVERIFY(qAbs(size.captured(1).toDouble() - 14400.0 * 1998 / 2331) < 0.1);
    }

    // Two runs with SOURCE_DATE_EPOCH give the same bytes, dated by it.
    void pdfIsReproducible()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("1700000000"));
        QByteArray runs[2];
        for (QByteArray& bytes : runs) {
            const Run result = run(QStringLiteral(QUILLMARK_CONVERTER),
                                   {"--model", "colour", "--pdf", "-", "--width", "60", kSamplePhoto}, environment);
            QVERIFY2(result.exitCode == 0, result.err.constData());
            bytes = result.out;
        }
        QVERIFY(runs[0].startsWith("%PDF-"));
        QCOMPARE(runs[0], runs[1]);
        QVERIFY(runs[0].contains("/CreationDate (D:20231114221320Z)"));
        environment.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("yesterday"));
        const Run wrong = run(QStringLiteral(QUILLMARK_CONVERTER), {"--pdf", "-", "--width", "60", kSamplePhoto}, environment);
        QCOMPARE(wrong.exitCode, 1);
        QVERIFY2(wrong.err.contains("SOURCE_DATE_EPOCH is not a number of seconds: \"yesterday\"."), wrong.err.constData());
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

    // A1 paper: with the default margin the page around the art stays white; with --margin 0 the
    // art is as wide as the paper and its background reaches every edge.
    void pdfOnLargePaper_data()
    {
        QTest::addColumn<QStringList>("margin");
        QTest::addColumn<QRgb>("corner");
        QTest::newRow("10 mm margin") << QStringList{} << qRgb(255, 255, 255);
        QTest::newRow("no margin") << QStringList{"--margin", "0"} << qRgb(0x2F, 0x4F, 0x4F);
    }

    void pdfOnLargePaper()
    {
        QFETCH(QStringList, margin);
        QFETCH(QRgb, corner);
        convert(QStringList{"--model", "colour", "--pdf", path("a1.pdf"), "--page", "a1"} + margin);
        const Run info = run(QStringLiteral("pdfinfo"), {path("a1.pdf")});
        QVERIFY2(info.out.contains("Page size:       1684 x 2384 pts (A1)"), info.out.constData());
        // At 18 dpi a pixel is 4 points.
        const QImage page = renderPdf(path("a1.pdf"), 18).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(page.size(), QSize(421, 596));
        for (const QPoint point : {QPoint(0, 0), QPoint(420, 0), QPoint(0, 595), QPoint(420, 595), QPoint(210, 0)}) {
            const QRgb found = page.pixel(point);
            QVERIFY2(qAbs(qRed(found) - qRed(corner)) <= 2 && qAbs(qGreen(found) - qGreen(corner)) <= 2
                         && qAbs(qBlue(found) - qBlue(corner)) <= 2,
                     qPrintable(QStringLiteral("%1,%2: %3").arg(point.x()).arg(point.y()).arg(found, 8, 16)));
        }
    }

    // --dpi states the density in the PNG (pixels per metre) and in the JPEG (dots per inch); the
    // pixels stay those of the picture without it.
    void pictureDensity()
    {
        convert({"--width", "60", "--scale", "2", "-o", path("plain.png")});
        convert({"--width", "60", "--scale", "2", "--dpi", "300", "-o", path("dense.png")});
        convert({"--width", "60", "--dpi", "300", "-o", path("dense.jpg")});
        QFile plainFile(path("plain.png")), pngFile(path("dense.png")), jpegFile(path("dense.jpg"));
        QVERIFY(plainFile.open(QIODevice::ReadOnly) && pngFile.open(QIODevice::ReadOnly) && jpegFile.open(QIODevice::ReadOnly));
        const QByteArray plain = plainFile.readAll(), png = pngFile.readAll(), jpeg = jpegFile.readAll();
        const qsizetype physical = png.indexOf("pHYs");
        QVERIFY(physical > 0);
        QCOMPARE(qFromBigEndian<quint32>(png.constData() + physical + 4), 11811u); // 300 / 0.0254
        QCOMPARE(qFromBigEndian<quint32>(png.constData() + physical + 8), 11811u);
        QCOMPARE(int(png[physical + 12]), 1); // per metre
        QVERIFY(qFromBigEndian<quint32>(plain.constData() + plain.indexOf("pHYs") + 4) != 11811u);
        QCOMPARE(readPicture(path("dense.png")), readPicture(path("plain.png")));
        const qsizetype jfif = jpeg.indexOf(QByteArray("JFIF\0", 5));
        QVERIFY(jfif > 0);
        QCOMPARE(int(jpeg[jfif + 7]), 1); // dots per inch
        QCOMPARE(qFromBigEndian<quint16>(jpeg.constData() + jfif + 8), quint16(300));
        QCOMPARE(qFromBigEndian<quint16>(jpeg.constData() + jfif + 10), quint16(300));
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
        QVERIFY(QDir().mkpath(path("photos")));
        QVERIFY(QFile::copy(kSamplePhoto, path("photos/astronaut.png")));
        const Run result = run(QStringLiteral(QUILLMARK_CONVERTER),
                               {"--output-dir", path("batch"), "--format", "svg,pdf", "--width", "40", path("photos")});
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QFile svg(path("batch/astronaut.png.svg")), pdf(path("batch/astronaut.png.pdf"));
        QVERIFY(svg.open(QIODevice::ReadOnly) && pdf.open(QIODevice::ReadOnly));
        QVERIFY(svg.read(5) == "<?xml");
        QVERIFY(pdf.read(5) == "%PDF-");
        QCOMPARE(QDir(path("batch")).entryList(QDir::Files).size(), 2);
    }
};

QTEST_MAIN(PrintReadersTest)
#include "test_print_readers.moc"
