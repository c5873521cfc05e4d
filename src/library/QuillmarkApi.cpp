// The C API: handles around the library's C++ classes; every call catches what they throw and
// turns it into a status and this thread's message.
#include "quillmark/quillmark.h"

#include "Error.h"
#include "LibraryConversion.h"
#include "OptionTable.h"
#include "Outputs.h"

#include <QImage>

#include <cstring>
#include <memory>
#include <new>
#include <string>

// Exposes photo-to-text-art conversion to C callers through three opaque handles. A caller makes a
// photo, fills an options handle if the defaults won't do, and passes both to qm_convert, whose
// art handle then answers the qm_art_* reads. Photo constructors only store their input, so
// decoding and its errors come with qm_convert. Calls that may throw in the C++ classes run inside
// `guarded`; simple reads clear the thread's message themselves. Pointers handed out by the reads
// belong to the art handle and end with it.
struct qm_photo {
    quill::LibraryPhoto photo;
};
struct qm_options {
    quill::LibraryOptions options;
};
// Empty until qm_convert fills it, which happens before a caller sees the handle; the qm_art_*
// calls therefore dereference `art` unchecked.
struct qm_art {
    std::unique_ptr<quill::LibraryArt> art;
};

namespace {

// One message per thread, so a failure on one thread never replaces the text another is about to
// read.
thread_local std::string lastError;

qm_status fail(qm_status status, const QString& message)
{
    lastError = message.toStdString();
    return status;
}

qm_status nullArgument(const char* what)
{
    return fail(QM_ERROR_ARGUMENT, QStringLiteral("%1 is NULL").arg(QLatin1StringView(what)));
}

// Runs `work`, which returns QM_OK or an error status, and turns what it throws into a status.
template <typename Work>
qm_status guarded(qm_status thrownStatus, Work&& work)
{
    try {
        // Cleared before the work, so a success leaves "" rather than an older call's message.
        lastError.clear();
        // UsageError gives QM_ERROR_OPTION whatever `thrownStatus` is. The bad_alloc handler must
        // stay ahead of the std::exception one, its base class, or lack of memory would be
        // reported as `thrownStatus`.
        return work();
    } catch (const quill::UsageError& error) {
        return fail(QM_ERROR_OPTION, error.message);
    } catch (const quill::Error& error) {
        return fail(thrownStatus, QString::fromUtf8(error.what()));
    } catch (const std::bad_alloc&) {
        return fail(QM_ERROR_MEMORY, QStringLiteral("out of memory"));
    } catch (const std::exception& error) {
        return fail(thrownStatus, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return fail(thrownStatus, QStringLiteral("an unknown failure"));
    }
}

// Ownership passes to the caller only in this last step: if anything throws earlier, the
// unique_ptr frees the handle and `*out` keeps the NULL its caller stored.
template <typename Handle>
qm_status made(Handle** out, std::unique_ptr<Handle> handle)
{
    *out = handle.release();
    return QM_OK;
}

} // namespace

extern "C" {

const char* qm_version(void)
{
    return QUILLMARK_LIBRARY_VERSION;
}

// The pointer is into this thread's string, so it holds only until the thread's next call that
// sets or clears the message; copy it to keep it.
const char* qm_last_error(void)
{
    return lastError.c_str();
}

// The file isn't opened here: a missing one is told by qm_convert.
qm_status qm_photo_from_path(const char* path, qm_photo** photo)
{
    if (path == nullptr)
        return nullArgument("the path");
    if (photo == nullptr)
        return nullArgument("the photo pointer");
    *photo = nullptr;
    return guarded(QM_ERROR_PHOTO, [&] {
        auto made = std::make_unique<qm_photo>();
        // File names are bytes: decoded as the programs decode their arguments.
        made->photo.path = QString::fromLocal8Bit(path);
        return ::made(photo, std::move(made));
    });
}

qm_status qm_photo_from_bytes(const void* bytes, size_t size, qm_photo** photo)
{
    if (bytes == nullptr)
        return nullArgument("the bytes");
    if (photo == nullptr)
        return nullArgument("the photo pointer");
    *photo = nullptr;
    // The upper bound keeps the cast to qsizetype from going negative, which QByteArray would take
    // as "measure up to the first NUL".
    if (size == 0 || size > size_t(std::numeric_limits<qsizetype>::max()))
        return fail(QM_ERROR_ARGUMENT, QStringLiteral("no photo in %1 bytes").arg(size));
    return guarded(QM_ERROR_PHOTO, [&] {
        auto made = std::make_unique<qm_photo>();
        made->photo.bytes = QByteArray(static_cast<const char*>(bytes), qsizetype(size));
        return ::made(photo, std::move(made));
    });
}

qm_status qm_photo_from_rgba(const uint8_t* pixels, int width, int height, size_t stride, qm_photo** photo)
{
    if (pixels == nullptr)
        return nullArgument("the pixels");
    if (photo == nullptr)
        return nullArgument("the photo pointer");
    *photo = nullptr;
    // A row needs four bytes a pixel: at width 100 a stride of 400 or more passes, 399 is refused.
    if (width <= 0 || height <= 0 || stride < size_t(width) * 4 || stride > size_t(std::numeric_limits<qsizetype>::max()))
        return fail(QM_ERROR_ARGUMENT, QStringLiteral("pixels of %1 x %2 with rows %3 bytes apart are no picture")
                                           .arg(width).arg(height).arg(stride));
    return guarded(QM_ERROR_PHOTO, [&] {
        auto made = std::make_unique<qm_photo>();
        // The first QImage merely wraps the caller's memory; converting to another format makes
        // the copy that lets the caller free its pixels afterwards.
        made->photo.pixels = QImage(pixels, width, height, qsizetype(stride), QImage::Format_RGBA8888)
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // QImage reports a failed allocation by a null image, not by throwing; unchecked,
        // LibraryArt would take the photo for one given by path.
        if (made->photo.pixels.isNull())
            throw std::bad_alloc();
        return ::made(photo, std::move(made));
    });
}

void qm_photo_free(qm_photo* photo)
{
    delete photo;
}

qm_status qm_options_new(qm_options** options)
{
    if (options == nullptr)
        return nullArgument("the options pointer");
    *options = nullptr;
    return guarded(QM_ERROR_OPTION, [&] { return made(options, std::make_unique<qm_options>()); });
}

qm_status qm_options_set(qm_options* options, const char* name, const char* value)
{
    if (options == nullptr)
        return nullArgument("the options");
    if (name == nullptr)
        return nullArgument("the option's name");
    return guarded(QM_ERROR_OPTION, [&] {
        // NULL and "" differ for an option that needs a value: NULL becomes a null QString,
        // refused as missing, while "" goes on to the option's own reader. A flag takes either. A
        // refused value leaves the earlier options unchanged.
        options->options.set(QString::fromUtf8(name), value == nullptr ? QString() : QString::fromUtf8(value));
        return QM_OK;
    });
}

void qm_options_free(qm_options* options)
{
    delete options;
}

// The art keeps its own copy of the options and nothing of the photo handle, so both may be freed
// once this returns.
qm_status qm_convert(const qm_photo* photo, const qm_options* options, qm_art** art)
{
    if (photo == nullptr)
        return nullArgument("the photo");
    if (art == nullptr)
        return nullArgument("the art pointer");
    *art = nullptr;
    quill::ConverterOptions resolved;
    if (const qm_status status = guarded(QM_ERROR_OPTION, [&] {
            // The defaults go through resolve() too, because it also lists every output format in
            // the options.
            resolved = options != nullptr ? options->options.resolve() : quill::LibraryOptions().resolve();
            return QM_OK;
        });
        status != QM_OK)
        return status;
    return guarded(QM_ERROR_PHOTO, [&] {
        // Comes after the options are resolved, so a bad option is told without starting Qt. A
        // failure here is remembered and thrown again by each later conversion.
        quill::prepareLibrary();
        auto made = std::make_unique<qm_art>();
        made->art = std::make_unique<quill::LibraryArt>(photo->photo, resolved);
        return ::made(art, std::move(made));
    });
}

void qm_art_free(qm_art* art)
{
    delete art;
}

qm_status qm_art_size(const qm_art* art, int* columns, int* rows)
{
    if (art == nullptr)
        return nullArgument("the art");
    if (columns == nullptr || rows == nullptr)
        return nullArgument("the size pointers");
    *columns = art->art->grid().columns();
    *rows = art->art->grid().rows();
    lastError.clear();
    return QM_OK;
}

qm_status qm_art_cell(const qm_art* art, int column, int row, uint32_t* character, uint32_t* argb)
{
    if (art == nullptr)
        return nullArgument("the art");
    if (character == nullptr || argb == nullptr)
        return nullArgument("the cell pointers");
    const quill::ArtGrid& grid = art->art->grid();
    // Valid cells run from 0 to size - 1: in an 80 x 40 grid, column 79 is the last. The API takes
    // column first, the grid row first.
    if (column < 0 || row < 0 || column >= grid.columns() || row >= grid.rows())
        return fail(QM_ERROR_ARGUMENT, QStringLiteral("no cell (%1, %2) in %3 x %4")
                                           .arg(column).arg(row).arg(grid.columns()).arg(grid.rows()));
    *character = uchar(grid.character(row, column)); // Latin-1: the code point is the byte
    *argb = qUnpremultiply(grid.colour(row, column));
    lastError.clear();
    return QM_OK;
}

// Lends the text made at conversion, without a copy; QByteArray ends it with a NUL, so no length
// is needed.
qm_status qm_art_text(const qm_art* art, const char** text)
{
    if (art == nullptr)
        return nullArgument("the art");
    if (text == nullptr)
        return nullArgument("the text pointer");
    *text = art->art->text().constData();
    lastError.clear();
    return QM_OK;
}

qm_status qm_art_picture(const qm_art* art, const uint8_t** rgba, int* width, int* height, size_t* stride)
{
    if (art == nullptr)
        return nullArgument("the art");
    if (rgba == nullptr || width == nullptr || height == nullptr || stride == nullptr)
        return nullArgument("the picture pointers");
    // Held by reference, since the pixel pointer must be into the art's own image and outlive this
    // call.
    const QImage& picture = art->art->picture();
    *rgba = picture.constBits();
    *width = picture.width();
    *height = picture.height();
    *stride = size_t(picture.bytesPerLine());
    lastError.clear();
    return QM_OK;
}

qm_status qm_art_output(const qm_art* art, const char* format, const uint8_t** bytes, size_t* size)
{
    if (art == nullptr)
        return nullArgument("the art");
    if (format == nullptr)
        return nullArgument("the format");
    if (bytes == nullptr || size == nullptr)
        return nullArgument("the output pointers");
    const QString name = QString::fromUtf8(format);
    const quill::OutputFormat* output = quill::outputFormatNamed(name);
    // "ansi" is accepted here in any letter case when the table's lookup doesn't find it.
    if (output == nullptr && name.compare(QStringLiteral("ansi"), Qt::CaseInsensitive) == 0)
        output = &quill::outputFormat(quill::OutputKind::Ansi);
    if (output == nullptr)
        return fail(QM_ERROR_ARGUMENT, QStringLiteral("no output is named \"%1\"").arg(name));
    return guarded(QM_ERROR_CONVERSION, [&] {
        // Made on first request, then kept. Map entries don't move when others are added, so bytes
        // lent earlier stay valid as further formats are asked for. A failed attempt stores
        // nothing, and the next call tries again.
        const QByteArray& made = art->art->output(output->kind);
        *bytes = reinterpret_cast<const uint8_t*>(made.constData());
        *size = size_t(made.size());
        return QM_OK;
    });
}

} // extern "C"
