#pragma once

// What the JPEG decoder and encoder share of libjpeg: its errors taken quietly and back to the
// call that started the work, and the session that holds one libjpeg object.

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>

namespace quill {

// libjpeg's error fields and where a fatal error returns to: each step that may fail sets
// `jump` with setjmp and returns false when it comes back there.
struct JpegErrors : jpeg_error_mgr {
    std::jmp_buf jump;
};

// libjpeg's error exit, which must not return: back to the setjmp of the step in progress.
[[noreturn]] inline void stopJpegWork(j_common_ptr info)
{
    std::longjmp(static_cast<JpegErrors*>(info->err)->jump, 1);
}

// libjpeg would print to stderr; nothing of it reaches the user.
inline void printNothing(j_common_ptr) {}

// `errors` set up to stop the work on an error and print nothing; the pointer libjpeg's `err`
// takes.
inline jpeg_error_mgr* quietJpegErrors(JpegErrors& errors)
{
    jpeg_error_mgr* manager = jpeg_std_error(&errors);
    errors.error_exit = stopJpegWork;
    errors.output_message = printNothing;
    return manager;
}

// Everything libjpeg works with for one picture: `Info` (jpeg_decompress_struct or
// jpeg_compress_struct) and its errors, destroyed with `destroy` once created. It lives on the
// heap, so that what libjpeg's functions change before a longjmp is what the code after it sees;
// each side derives its own source or destination beside it.
template <typename Info, void (*destroy)(Info*)>
struct JpegSession {
    Info info{};
    JpegErrors errors{};
    bool created = false; // set once jpeg_create_(de)compress has run

    JpegSession() = default;
    JpegSession(const JpegSession&) = delete;
    JpegSession& operator=(const JpegSession&) = delete;
    ~JpegSession()
    {
        if (created)
            destroy(&info);
    }
};

} // namespace quill
