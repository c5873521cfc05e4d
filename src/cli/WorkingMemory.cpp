#include "WorkingMemory.h"

#include "HugePages.h"

#include <cstdint>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace quill {

// Every photo needs the same large buffers again (a 333-wide picture is about 20 MB). By default
// glibc hands such buffers back to the system and maps fresh ones for the next photo, whose first
// touch costs a page fault per 4 KB: two thirds of a batch's time, and with several workers the
// faults contend for the one memory map. Keeping freed memory for reuse avoids nearly all of them.
void keepFreedMemoryForReuse()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 << 20); // glibc's largest: bigger buffers are still mapped
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
}

// Drawing a picture still touches 4 to 15 MB of fresh heap in each thread the first time, one page
// fault per 4 KB (see adviseHugePages). The block is advised and freed at once: as
// glibc keeps freed memory (keepFreedMemoryForReuse), it stays the top of this thread's heap and
// the picture's buffers are cut from it. It stays under the mapping threshold, so it is heap.
// Text alone is left as it is: its few buffers are faster in small pages.
void prepareHeapForPictures()
{
#ifdef __GLIBC__
    thread_local bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    constexpr std::uintptr_t kBlock = std::uintptr_t(24) << 20; // a PNG at scale 1 fits in it
    void* block = std::malloc(kBlock);
    if (block == nullptr)
        return;
    adviseHugePages(block, kBlock);
    std::free(block);
#endif
}

} // namespace quill
