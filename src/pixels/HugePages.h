#pragma once

#include <cstddef>

namespace quill {

// Asks Linux to back the whole 2 MB pages inside [start, start + bytes) with huge pages. A page
// fault is dear in a virtual machine (about 15 us per 4 KB page where the benchmarks ran; a 2 MB
// huge page costs about as much as eight), and a big picture's first touch is one fault per
// page. Only advice: where huge pages are off or unknown, nothing changes but the speed.
void adviseHugePages(void* start, std::size_t bytes);

} // namespace quill
