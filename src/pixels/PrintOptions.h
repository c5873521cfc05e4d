#pragma once

namespace quill {

// The PDF's page: the art's own size, or a paper size with the art fitted inside margins and
// centred, the paper turned to the art's orientation.
enum class Paper { Art, A4, A3, Letter };

// The largest --scale: the text model's 333-wide picture is then about 16,000 pixels wide.
inline constexpr int kLargestScale = 8;

} // namespace quill
