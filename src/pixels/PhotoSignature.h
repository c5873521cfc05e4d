#pragma once

#include <QByteArray>
#include <QLatin1StringView>

namespace quill {

// The photo extension (without its dot) whose format the content's first bytes show: "jpg",
// "png", "gif", "bmp", "tif", "ico" or "wmp"; empty when they show none of them. For photos with
// no name to go by, such as standard input; at most the first 8 bytes are looked at.
QLatin1StringView extensionBySignature(const QByteArray& head);

} // namespace quill
