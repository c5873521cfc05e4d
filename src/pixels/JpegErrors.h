#pragma once

// How the JPEG decoder and encoder take libjpeg's errors: quietly, and back to the call that
// started the work.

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

} // namespace quill
