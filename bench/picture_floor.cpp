// The floor a picture output is measured against: what the bare libraries take for the same work.
// The photo decoded by libjpeg at the DCT scale the converter picks (the smallest n/8 whose longer
// side reaches TARGET), then, for a picture, the same picture encoded by libpng at level 1 with no
// filter, or by libjpeg at quality 95 (4:2:0, libjpeg's defaults). No Qt, so that its start costs
// nothing beyond the libraries'.
//
//   bench_picture_floor decode PHOTO.jpg TARGET
//   bench_picture_floor png|jpeg PHOTO.jpg TARGET PICTURE.raw OUT
//
// PICTURE.raw: "WIDTH HEIGHT CHANNELS\n" (1 grey, 3 RGB; RGB for a JPEG) and then the rows; it is
// mapped, not read.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h> // after <cstdio>: it uses FILE and size_t
#include <png.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "bench_picture_floor: %s\n", message.c_str());
    std::exit(1);
}

std::vector<unsigned char> readFile(const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        fail(std::string("cannot open ") + path);
    std::vector<unsigned char> bytes;
    unsigned char block[1 << 16];
    size_t read = 0;
    while ((read = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + read);
    std::fclose(file);
    return bytes;
}

// Decodes every row at the converter's scale; returns the decoded size's pixel count.
long decode(const char* photo, int target)
{
    const std::vector<unsigned char> bytes = readFile(photo);
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), bytes.size());
    jpeg_read_header(&info, TRUE);
    const long longer = std::max(info.image_width, info.image_height);
    int n = 1;
    while (n < 8 && (longer * n + 7) / 8 < target)
        ++n;
    info.scale_num = unsigned(n);
    info.scale_denom = 8;
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    std::vector<unsigned char> row(size_t(info.output_width) * 4);
    JSAMPROW rows[1] = {row.data()};
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, rows, 1);
    const long pixels = long(info.output_width) * info.output_height;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

struct Picture {
    int width = 0, height = 0, channels = 0;
    const unsigned char* rows = nullptr;
};

Picture mapPicture(const char* path)
{
    const int fd = open(path, O_RDONLY);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0)
        fail(std::string("cannot open ") + path);
    void* mapped = mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED)
        fail(std::string("cannot map ") + path);
    const auto* bytes = static_cast<const unsigned char*>(mapped);
    Picture picture;
    int header = 0;
    if (std::sscanf(reinterpret_cast<const char*>(bytes), "%d %d %d\n%n", &picture.width, &picture.height,
                    &picture.channels, &header) != 3 || header == 0)
        fail(std::string("no picture header in ") + path);
    picture.rows = bytes + header;
    if (long(header) + long(picture.width) * picture.height * picture.channels > long(status.st_size))
        fail(std::string("picture cut short: ") + path);
    return picture;
}

void encodePng(const Picture& picture, FILE* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (!png || !info || setjmp(png_jmpbuf(png)))
        fail("libpng failed");
    png_init_io(png, out);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8,
                 picture.channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    const size_t stride = size_t(picture.width) * picture.channels;
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, const_cast<png_bytep>(picture.rows + stride * size_t(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
}

void encodeJpeg(const Picture& picture, FILE* out)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = JDIMENSION(picture.width);
    info.image_height = JDIMENSION(picture.height);
    info.input_components = picture.channels;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = size_t(picture.width) * picture.channels;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.rows + stride * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "decode" && argc == 4) || ((mode == "png" || mode == "jpeg") && argc == 6)))
        fail("usage: bench_picture_floor decode PHOTO.jpg TARGET | png|jpeg PHOTO.jpg TARGET PICTURE.raw OUT");
    if (decode(argv[2], std::atoi(argv[3])) <= 0)
        fail("nothing decoded");
    if (mode == "decode")
        return 0;
    const Picture picture = mapPicture(argv[4]);
    if (mode == "jpeg" && picture.channels != 3)
        fail("a JPEG is written from RGB, as the converter writes every JPEG in colour");
    FILE* out = std::fopen(argv[5], "wb");
    if (!out)
        fail(std::string("cannot write ") + argv[5]);
    if (mode == "png")
        encodePng(picture, out);
    else
        encodeJpeg(picture, out);
    if (std::fclose(out) != 0)
        fail(std::string("cannot write ") + argv[5]);
    return 0;
}
