#include "LibraryConversion.h"

#include "ConversionPlan.h"
#include "DecoderMessages.h"
#include "Error.h"
#include "Fonts.h"
#include "LightPass.h"
#include "OptionTable.h"
#include "OutputWriters.h"
#include "PhotoGrid.h"
#include "PhotoSignature.h"
#include "PictureConversion.h"
#include "PictureLoader.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>

namespace quill {
namespace {

using namespace Qt::Literals::StringLiterals;

// The host's own application when it has one; otherwise ours, offscreen, so that a library call
// never opens a display. It lives as long as the process.
void makeApplication()
{
    if (QCoreApplication::instance() != nullptr) {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
            throw Error(u"the program's Qt application is no QGuiApplication, which drawing needs"_s);
        return;
    }
    static int argc = 3;
    static char name[] = "libquillmark", platformOption[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    // Ours to silence: decoders' own complaints (a failure's message says what matters) and the
    // note on a made-up runtime folder; the rest goes where Qt sends it.
    static QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (!isDecoderMessage(context, message) && !isRuntimeFolderNotice(message))
                previous(type, context, message);
        });
    // Never destroyed: the host may still convert while its other globals are destroyed at exit.
    new QGuiApplication(argc, argv);
}

// Options that name files or run batches: the caller gets each output's bytes instead.
bool takenByTheLibrary(const CommandOption& option)
{
    return option.group != OptionGroup::OnePhoto && option.group != OptionGroup::SeveralPhotos
           && option.group != OptionGroup::Other;
}

// The photo's bytes as a file the loader reads, named by the format their first bytes show, in a
// folder only this user can enter; both go when the conversion ends.
class BytesAsFile {
public:
    explicit BytesAsFile(const QByteArray& bytes)
    {
        const QLatin1StringView extension = extensionBySignature(bytes.left(64));
        if (extension.isEmpty())
            throw Error(u"the bytes hold no photo: their first bytes are none of JPEG, PNG, GIF, BMP, TIFF, ICO "
                        u"or JPEG XR"_s);
        if (!folder_.isValid())
            throw Error(u"cannot make a folder for the photo's bytes: %1"_s.arg(folder_.errorString()));
        path_ = folder_.filePath(u"photo."_s + extension);
        QFile file(path_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() || !file.flush())
            throw Error(u"cannot keep the photo's bytes: %1"_s.arg(file.errorString()));
    }
    const QString& path() const { return path_; }

private:
    QTemporaryDir folder_;
    QString path_;
};

ArtGrid gridOfPixels(const QImage& pixels, const ConversionOptions& options)
{
    const ArtModel& model = options.model == Model::Text ? kTextOnlyModel : kColourTextModel;
    const std::optional<int> light = addedLight(options);
    const WorkPicture work = light ? litReducedToFit(pixels, *light, options.width) : workPictureOf(pixels, options.width);
    return gridForOptions(u"photo"_s, work, options, measuredCells(model));
}

QByteArray utf8Rows(const ArtGrid& grid)
{
    QString rows;
    for (int row = 0; row < grid.rows(); ++row) {
        rows += QString::fromLatin1(grid.characters.constData() + grid.index(row, 0), grid.columns());
        rows += u'\n';
    }
    return rows.toUtf8();
}

} // namespace

void prepareLibrary()
{
    static std::once_flag once;
    static std::exception_ptr failure;
    std::call_once(once, [] {
        try {
            makeApplication();
            prepareLoading();
            registerBundledFonts();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
}

void LibraryOptions::set(const QString& name, const QString& value)
{
    const CommandOption* option = commandOption(QLatin1StringView(name.toLatin1()));
    if (option == nullptr)
        throw UsageError{u"unknown option \"%1\""_s.arg(name)};
    if (!takenByTheLibrary(*option))
        throw UsageError{u"--%1 is not for the library: ask for each output's bytes instead"_s.arg(name)};
    // The library's outputs all come from the one grid of the photo; cells of their own for the
    // text outputs are the converter's.
    if (option->name == "size"_L1 || option->name == "cell-aspect"_L1 || option->name == "symbols"_L1)
        throw UsageError{u"--%1 is for the converter's text outputs; the library's outputs share one grid"_s.arg(name)};
    if (option->kind == OptionKind::Flag && !value.isEmpty())
        throw UsageError{u"--%1 takes no value"_s.arg(name)};
    if (option->kind != OptionKind::Flag && value.isNull())
        throw UsageError{u"--%1 needs a value"_s.arg(name)};
    // Read at once into options of its own, so that a bad value is told by the call that gives it.
    ConverterOptions trial;
    readGivenOption(*option, option->kind == OptionKind::Flag ? QStringList() : QStringList{value}, trial);
    for (auto& [known, values] : given_)
        if (known == option) {
            values.append(value);
            return;
        }
    given_.emplace_back(option, QStringList{value});
}

ConverterOptions LibraryOptions::resolve() const
{
    const auto given = [this](QLatin1StringView name) {
        for (const auto& [option, values] : given_)
            if (option->name == name)
                return true;
        return false;
    };
    ConverterOptions options;
    // In the table's order, as the converter reads them.
    for (const CommandOption& option : commandOptions()) {
        if (!given(option.name))
            continue;
        if (!option.excludes.isEmpty() && given(option.excludes))
            throw UsageError{QString(option.excluded)};
        for (const auto& [known, values] : given_)
            if (known == &option)
                readGivenOption(option, option.kind == OptionKind::Flag ? QStringList() : values, options);
    }
    for (const CommandOption& option : commandOptions())
        if (given(option.name) && !madeBy(option.models, options.model))
            throw UsageError{QString(option.otherModel)};
    // Every output can be asked for, so the cells are measured and the picture drawn.
    for (const OutputFormat& format : outputFormats())
        options.outputs.append(format.kind);
    return options;
}

LibraryArt::LibraryArt(const LibraryPhoto& photo, const ConverterOptions& options) : options_(options)
{
    if (!photo.pixels.isNull()) {
        photoName_ = u"photo"_s;
        grid_ = gridOfPixels(photo.pixels, options_);
    } else if (!photo.bytes.isNull()) {
        const BytesAsFile file(photo.bytes);
        photoName_ = u"photo"_s;
        grid_ = convertToGrid(file.path(), options_);
    } else {
        photoName_ = QFileInfo(photo.path).fileName();
        grid_ = convertToGrid(photo.path, options_);
    }
    text_ = utf8Rows(grid_);
    OutputWriters writers(grid_, photoName_, options_);
    picture_ = writers.picture().convertToFormat(QImage::Format_RGBA8888);
}

const QByteArray& LibraryArt::output(OutputKind kind) const
{
    const std::lock_guard lock(outputsMutex_);
    auto found = outputs_.find(kind);
    if (found == outputs_.end()) {
        OutputWriters writers(grid_, photoName_, options_);
        found = outputs_.emplace(kind, writers.write(kind)).first;
    }
    return found->second;
}

} // namespace quill
