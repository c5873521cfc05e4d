#pragma once

// QUILLMARK_ASAN is 1 in a build with the address sanitizer (gcc's or clang's), whose memory
// limits and speed some tests must allow for.
#if defined(__SANITIZE_ADDRESS__)
#define QUILLMARK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLMARK_ASAN 1
#endif
#endif
