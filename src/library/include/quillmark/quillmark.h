/* libquillmark: photos into text art, the engine of Quillmark's programs.
 *
 * Every call returns a status (QM_OK or an error) and never throws; after an error,
 * qm_last_error() gives its message on the calling thread. Handles are opaque; calls on distinct
 * handles may run on several threads at once, and a handle may be read (qm_art_*) from several
 * threads once made. The library runs its own offscreen Qt when the process has none.
 */
#ifndef QUILLMARK_QUILLMARK_H
#define QUILLMARK_QUILLMARK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QUILLMARK_VERSION_MAJOR 1

#if defined(__GNUC__)
#define QM_API __attribute__((visibility("default")))
#else
#define QM_API
#endif

typedef enum qm_status {
    QM_OK = 0,
    QM_ERROR_ARGUMENT = 1,  /* a NULL handle or pointer, or a value out of range */
    QM_ERROR_PHOTO = 2,     /* the photo cannot be read */
    QM_ERROR_OPTION = 3,    /* an unknown option, or a value it does not take */
    QM_ERROR_CONVERSION = 4, /* the photo leaves nothing to draw, or an output cannot be made */
    QM_ERROR_MEMORY = 5
} qm_status;

typedef struct qm_photo qm_photo;
typedef struct qm_options qm_options;
typedef struct qm_art qm_art;

/* "1.0.0": the library's own version. */
QM_API const char* qm_version(void);

/* The message of the last call on this thread that failed; "" when none has. */
QM_API const char* qm_last_error(void);

/* A photo from a file (its extension chooses the decoder, as in the programs), from the bytes of
 * a photo file in memory (JPEG, PNG, GIF, BMP, TIFF, ICO or JPEG XR, told by its first bytes), or
 * from 8-bit RGBA pixels, rows `stride` bytes apart. The bytes and pixels are copied. */
QM_API qm_status qm_photo_from_path(const char* path, qm_photo** photo);
QM_API qm_status qm_photo_from_bytes(const void* bytes, size_t size, qm_photo** photo);
QM_API qm_status qm_photo_from_rgba(const uint8_t* pixels, int width, int height, size_t stride, qm_photo** photo);
QM_API void qm_photo_free(qm_photo* photo);

/* Options as quillmark-convert takes them, by their long name without the dashes ("model",
 * "light", "channel", "width", "ramp", "invert", ...); a flag takes NULL or "". Checked as the
 * converter checks them: the message is the converter's. Options that name files or run batches
 * are not taken here. */
QM_API qm_status qm_options_new(qm_options** options);
QM_API qm_status qm_options_set(qm_options* options, const char* name, const char* value);
QM_API void qm_options_free(qm_options* options);

/* Converts `photo` with `options` (NULL: the converter's defaults). */
QM_API qm_status qm_convert(const qm_photo* photo, const qm_options* options, qm_art** art);
QM_API void qm_art_free(qm_art* art);

/* The grid: `columns` x `rows` cells, each a character (a Unicode code point) drawn in a colour
 * (0xAARRGGBB, not premultiplied). */
QM_API qm_status qm_art_size(const qm_art* art, int* columns, int* rows);
QM_API qm_status qm_art_cell(const qm_art* art, int column, int row, uint32_t* character, uint32_t* argb);
/* The rows as UTF-8 text, each ended by "\n"; valid while `art` lives. */
QM_API qm_status qm_art_text(const qm_art* art, const char** text);
/* The picture as 8-bit RGBA pixels, rows `stride` bytes apart; valid while `art` lives. */
QM_API qm_status qm_art_picture(const qm_art* art, const uint8_t** rgba, int* width, int* height, size_t* stride);
/* An output file's bytes, by the converter's format name: "jpg", "png", "txt", "html", "svg",
 * "pdf" or "ansi"; valid while `art` lives. */
QM_API qm_status qm_art_output(const qm_art* art, const char* format, const uint8_t** bytes, size_t* size);

#ifdef __cplusplus
}
#endif

#endif
