#pragma once

namespace quill {

// How the converter's heap is kept. Both tune glibc's allocator; elsewhere they do nothing.

// Keeps freed memory in the process for the next photo instead of handing it back to the
// system. Call once, before any work.
void keepFreedMemoryForReuse();

// Sets aside a block of the calling thread's heap in transparent huge pages, so that the
// buffers a picture is drawn in are faulted in 2 MB at a time rather than 4 KB. Once per thread;
// later calls return at once.
void prepareHeapForPictures();

} // namespace quill
