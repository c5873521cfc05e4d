// The text-only input screen's light: what one move of the track bar costs on a big photo,
// through the real screen (the preview lit, the label set), and what the conversion's lit
// reduction costs against lighting the whole photo.
// Usage: bench_light_change [PHOTO]   (default: a 6000 x 4000 picture made in memory)
#include "BenchSupport.h"

#include "Application.h"
#include "Fonts.h"
#include "LightPass.h"
#include "PictureBox.h"
#include "PictureLoader.h"
#include "Platform.h"
#include "Screens.h"
#include "TrackBar.h"
#include "VeqTekst1.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>

namespace {

// Nothing here asks the user anything; the screens only need the screen size.
class QuietPlatform final : public quill::Platform {
public:
    std::optional<QString> openFileName(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> saveFileName(const QString&, const QString&) override { return std::nullopt; }
    void messageBox(const QString& text, const QString&) override { std::printf("message: %s\n", qPrintable(text)); }
    QString picturesFolder() override { return QString(); }
    QSize screenSize() override { return QSize(1920, 1080); }
    void openWebAddress(const QUrl&) override {}
    QStringList commandLine() override { return {}; }
};

QImage madePhoto()
{
    QImage photo(6000, 4000, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(7);
    for (int y = 0; y < photo.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            row[x] = 0xFF000000u | ((x * 255 / 6000) << 16) | ((y * 255 / 4000) << 8) | (random.generate() & 0xFF);
    }
    return photo;
}

} // namespace

int main(int argc, char** argv)
{
    quill::Application application(argc, argv);
    QuietPlatform platform;
    quill::setPlatform(&platform);
    quill::registerBundledFonts();
    quill::createScreens();

    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QElapsedTimer decode;
    decode.start();
    Form3->SourceBitmap = path.isEmpty() ? madePhoto() : quill::loadPicture(path);
    const qint64 decodeMs = decode.elapsed();
    std::printf("photo: %s, %d x %d (%.1f MP)%s\n", path.isEmpty() ? "made in memory" : qPrintable(path),
                Form3->SourceBitmap.width(), Form3->SourceBitmap.height(),
                Form3->SourceBitmap.width() * double(Form3->SourceBitmap.height()) / 1e6,
                path.isEmpty() ? "" : qPrintable(QStringLiteral(", decoded in %1 ms").arg(decodeMs)));
    Form3->TrackBar1->SetValue(50);

    constexpr int kRuns = 21;
    int step = 0;
    const double change = bench::medianMs(kRuns, [&] { Form3->TrackBar1->SetValue(10 + (step++ % 80)); });
    const double litWork = bench::medianMs(
        kRuns, [&] { (void)quill::litReducedToFit(Form3->SourceBitmap, VeqTekst1::LightOffset); });
    const double wholeLit = bench::medianMs(kRuns, [&] {
        QImage lit;
        quill::ApplyLight(Form3->SourceBitmap, lit, 37);
    });

    std::printf("median of %d:\n", kRuns);
    bench::printRow("TrackBar1Change (the preview lit, label set)", change);
    bench::printRow("the conversion's lit reduction, row by row (litReducedToFit)", litWork);
    bench::printRow("the whole photo lit into a fresh picture (for comparison)", wholeLit);
    quill::destroyScreens();
    return 0;
}
