// Size and time of one picture written as PNG in every colour type it can take, with each row
// filter and deflate level, by zlib (through libpng) and by libdeflate: what the picture writer's
// settings were chosen from.
//
//   bench_png_settings [--runs N] PICTURE.png...      (a picture the converter wrote)
//
// Times are medians of the thread's CPU time (the machine may be shared), sizes in kB.
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QStringList>

#include <libdeflate.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Samples are 8 bits each and packed with no padding between rows, so a row is width * channels
// bytes. Both encoders read this one buffer, which keeps the conversion from QImage out of their
// timings.
struct Raw {
    int width = 0;
    int height = 0;
    int channels = 0; // 1 grey, 3 RGB, 4 RGBA
    std::vector<unsigned char> pixels;
    // The cast comes first so that the whole product is computed in size_t and not in int. Row 2
    // of a 100-pixel-wide RGB picture starts at byte 2 * 100 * 3 = 600.
    const unsigned char* row(int y) const { return pixels.data() + size_t(y) * width * channels; }
};

// With one channel only red is kept, so the caller must already know that the picture is grey;
// with three the alpha is dropped.
Raw rawOf(const QImage& picture, int channels)
{
    Raw raw{picture.width(), picture.height(), channels, {}};
    raw.pixels.resize(size_t(raw.width) * raw.height * channels);
    // ARGB32 is not premultiplied and matches QRgb, so the loop below can read the pixels directly
    // whatever format the file was loaded in.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    unsigned char* out = raw.pixels.data();
    for (int y = 0; y < raw.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < raw.width; ++x) {
            const QRgb p = line[x];
            if (channels == 1) {
                *out++ = uchar(qRed(p));
            } else {
                *out++ = uchar(qRed(p));
                *out++ = uchar(qGreen(p));
                *out++ = uchar(qBlue(p));
                if (channels == 4)
                    *out++ = uchar(qAlpha(p));
            }
        }
    }
    return raw;
}

// libpng calls this repeatedly as it produces output; the io pointer is the vector that libpngSize
// registered.
void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* bytes = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// libpng with zlib: `filters` a PNG_FILTER_* mask.
size_t libpngSize(const Raw& raw, int filters, int level)
{
    std::vector<unsigned char> bytes;
    // Reserving the uncompressed size up front keeps most reallocation out of the measured work.
    bytes.reserve(raw.pixels.size());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so this must be set before the calls that
    // follow. The process then exits, so nothing is freed.
    if (setjmp(png_jmpbuf(png))) {
        std::fprintf(stderr, "libpng failed\n");
        std::exit(1);
    }
    png_set_write_fn(png, &bytes, appendBytes, nullptr);
    const int type = raw.channels == 1 ? PNG_COLOR_TYPE_GRAY : raw.channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA;
    png_set_IHDR(png, info, png_uint_32(raw.width), png_uint_32(raw.height), 8, type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A mask with one bit applies that filter throughout; with several bits libpng weighs the
    // candidates for each row, which costs extra time.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    png_set_compression_level(png, level);
    png_write_info(png, info);
    for (int y = 0; y < raw.height; ++y)
        png_write_row(png, const_cast<png_bytep>(raw.row(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes.size();
}

// Predicts a byte from its left (a), upper (b) and upper-left (c) neighbours by taking the one
// nearest to a + b - c. For 10, 20, 12 the estimate is 18 and the distances are 8, 2 and 6, so b
// wins. Ties go to a, then b; a PNG decoder relies on the same order.
int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Our own filtering (0 none, 1 sub, 2 up, 4 paeth) into one buffer, then libdeflate.
size_t libdeflateSize(const Raw& raw, int filter, int level, libdeflate_compressor* compressor)
{
    const size_t stride = size_t(raw.width) * raw.channels;
    // Each row has one extra byte in front for its filter type.
    std::vector<unsigned char> filtered((stride + 1) * raw.height);
    const int bpp = raw.channels;
    for (int y = 0; y < raw.height; ++y) {
        unsigned char* out = filtered.data() + (stride + 1) * y;
        const unsigned char* cur = raw.row(y);
        const unsigned char* up = y > 0 ? raw.row(y - 1) : nullptr;
        *out++ = uchar(filter);
        switch (filter) {
        case 0: std::memcpy(out, cur, stride); break;
        case 1:
            // Subtracts the same channel of the pixel to the left, bpp bytes back, or 0 for the
            // first pixel. The cast wraps modulo 256: 3 - 5 is stored as 254.
            for (size_t i = 0; i < stride; ++i)
                out[i] = uchar(cur[i] - (i >= size_t(bpp) ? cur[i - bpp] : 0));
            break;
        case 2:
            for (size_t i = 0; i < stride; ++i)
                out[i] = uchar(cur[i] - (up ? up[i] : 0));
            break;
        case 4:
            // Neighbours outside the picture count as 0. In the top row b and c are both 0, so the
            // prediction is simply the left byte.
            for (size_t i = 0; i < stride; ++i) {
                const int a = i >= size_t(bpp) ? cur[i - bpp] : 0;
                const int b = up ? up[i] : 0;
                const int c = up && i >= size_t(bpp) ? up[i - bpp] : 0;
                out[i] = uchar(cur[i] - paeth(a, b, c));
            }
            break;
        }
    }
    // The bound covers the worst case, so the output always fits. The size returned is that of the
    // zlib stream alone, whereas libpngSize also counts the PNG signature and chunks.
    std::vector<unsigned char> out(libdeflate_zlib_compress_bound(compressor, filtered.size()));
    return libdeflate_zlib_compress(compressor, filtered.data(), filtered.size(), out.data(), out.size());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    int runs = 7;
    if (arguments.size() >= 2 && arguments[0] == QLatin1String("--runs")) {
        runs = arguments[1].toInt();
        arguments = arguments.mid(2);
    }
    for (const QString& path : arguments) {
        const QImage picture(path);
        if (picture.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        // Grey means equal red, green and blue and full opacity in every pixel, since the
        // one-channel form keeps neither colour nor alpha. Both loops stop at the first pixel that
        // fails.
        bool grey = true;
        for (int y = 0; y < picture.height() && grey; ++y)
            for (int x = 0; x < picture.width() && grey; ++x) {
                const QRgb p = picture.pixel(x, y);
                grey = qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qAlpha(p) == 255;
            }
        std::printf("\n%s: %d x %d%s\n", qPrintable(path), picture.width(), picture.height(), grey ? ", grey" : "");
        std::printf("%-6s %-10s %-8s %5s %10s %9s\n", "type", "library", "filter", "level", "kB", "CPU ms");
        for (const int channels : {1, 3, 4}) {
            if (channels == 1 && !grey)
                continue;
            const Raw raw = rawOf(picture, channels);
            const char* type = channels == 1 ? "grey" : channels == 3 ? "RGB" : "RGBA";
            const struct {
                const char* name;
                int mask;
            } filters[] = {{"none", PNG_FILTER_NONE}, {"sub", PNG_FILTER_SUB}, {"up", PNG_FILTER_UP},
                           {"paeth", PNG_FILTER_PAETH}, {"adaptive", PNG_ALL_FILTERS}};
            for (const auto& filter : filters)
                for (const int level : {1, 2, 3, 6}) {
                    size_t size = 0;
                    // Nothing needs preparing between runs, hence the empty lambda. Each run
                    // overwrites size with the same result.
                    const auto times = bench::medianTimes(runs, [] {}, [&] { size = libpngSize(raw, filter.mask, level); });
                    std::printf("%-6s %-10s %-8s %5d %10.1f %9.1f\n", type, "zlib", filter.name, level, size / 1e3, times.cpu);
                }
            // These codes are written into the stream as filter bytes and must each have a case in
            // libdeflateSize; any other code would leave the row's data zero.
            const struct {
                const char* name;
                int code;
            } ownFilters[] = {{"none", 0}, {"sub", 1}, {"up", 2}, {"paeth", 4}};
            for (const auto& filter : ownFilters)
                for (const int level : {1, 2, 3, 4, 6}) {
                    // A compressor is tied to one level, so each level gets its own, shared by all
                    // its runs. It is allocated and freed outside the timed lambda, while
                    // libpngSize sets up its writer inside.
                    libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
                    size_t size = 0;
                    const auto times = bench::medianTimes(runs, [] {}, [&] { size = libdeflateSize(raw, filter.code, level, compressor); });
                    libdeflate_free_compressor(compressor);
                    std::printf("%-6s %-10s %-8s %5d %10.1f %9.1f\n", type, "libdeflate", filter.name, level, size / 1e3, times.cpu);
                }
        }
    }
    return 0;
}
