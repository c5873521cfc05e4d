#pragma once

// Hostile photo files by class, made in code: files that lie about their size, decompression
// bombs, damaged data, and odd but valid files. The loader tests run every class through both
// programs' loader, the lying-photo benchmark times them, and the fuzzers start from them.
// One family of formats per source file (HostileJpeg.cpp, HostilePng.cpp, ...).

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

namespace hostile {

enum class Outcome {
    Fails, // the loader refuses it with its own message; when `size` is given, for being a picture
           // of that size, over the decode budget (the converter's message says so)
    Loads, // a picture of `size` comes out
};

enum class Cost {
    Liar,       // lies or is damaged: refused (or loaded) in under 1 s and 64 MB
    HonestBomb, // a small file that truly decodes to a huge picture within the decode budget
    Plain,      // an ordinary small picture
};

struct HostileFile {
    QString name;     // what it is, as a file name without the extension: "gif-huge-screen-tiny-frame"
    QString suffix;   // the extension it is loaded under: "gif"
    QByteArray bytes;
    Outcome outcome = Outcome::Fails;
    QSize size;       // Loads: the picture's size; Fails: empty, or the size that is over the budget
    Cost cost = Cost::Liar;
};

// Each family's classes; every list is made anew on each call.
QList<HostileFile> jpegFiles();
QList<HostileFile> pngFiles();
QList<HostileFile> gifFiles();
QList<HostileFile> bmpFiles();
QList<HostileFile> tiffFiles();
QList<HostileFile> jpegXrFiles();
QList<HostileFile> iconFiles();

// A GIF of width x height pixels whose data truly codes them all, at LZW's best: a few KB for
// tens of megapixels.
QByteArray honestGifBomb(int width, int height);

// Every family's classes, in the order above.
QList<HostileFile> allFiles();

// Writes every class into `folder` as NAME.SUFFIX; false when one cannot be written.
bool writeAllFiles(const QString& folder);

} // namespace hostile
