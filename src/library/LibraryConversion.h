#pragma once

#include "ArtGrid.h"
#include "ConverterOptions.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace quill {

struct CommandOption;

// What the process needs once before the library converts: a Qt application of its own
// (offscreen) when the host has none, the loader's settings and the bundled fonts. Throws Error.
void prepareLibrary();

// A photo as a caller hands it over: a file, a photo file's bytes, or pixels.
struct LibraryPhoto {
    QString path;          // a file, decoded by its extension
    QByteArray bytes;      // a photo file's bytes, decoded by their signature
    QImage pixels;         // pixels given as they are
};

// The options given, by their row of the table, each with its values in the order given.
class LibraryOptions {
public:
    // Checks the option at once, as the converter would; throws UsageError.
    void set(const QString& name, const QString& value);
    // The converter's options for these, the model rules checked; throws UsageError.
    ConverterOptions resolve() const;

private:
    std::vector<std::pair<const CommandOption*, QStringList>> given_;
};

// One conversion's results: the grid, and every output made from it on demand.
class LibraryArt {
public:
    LibraryArt(const LibraryPhoto& photo, const ConverterOptions& options);

    const ArtGrid& grid() const { return grid_; }
    const QByteArray& text() const { return text_; }
    const QImage& picture() const { return picture_; }
    // The output's bytes, made once (thread-safe); throws Error.
    const QByteArray& output(OutputKind kind) const;

private:
    ConverterOptions options_;
    QString photoName_;
    ArtGrid grid_;
    QByteArray text_;   // UTF-8 rows
    QImage picture_;    // RGBA8888
    mutable std::mutex outputsMutex_;
    mutable std::map<OutputKind, QByteArray> outputs_;
};

} // namespace quill
