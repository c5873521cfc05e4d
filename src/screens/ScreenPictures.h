#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace quill {

// A picture built into the program for the screens: "card-colour-text.png", "card-text-only.png",
// "about-emblem.png" or "about-lettering.png". A missing one is a build fault and stops the program.
QImage screenPicture(const QString& name);
// The same for a screen of `devicePixelRatio`: above 1, the picture drawn at twice the size
// (with the ratio 2) where there is one, so that it stays sharp.
QImage screenPicture(const QString& name, qreal devicePixelRatio);

// The program's icon, for its windows.
QIcon programIcon();

} // namespace quill
