#pragma once

#include "ConverterOptions.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace quill {

// A photo of the run and its name below the output folder (a batch's outputs are named after it).
struct FoundPhoto {
    QString path; // as the converter opens it
    QString name; // the path below the folder it was found in; for a photo named directly, its path
};

struct PhotoList {
    std::vector<FoundPhoto> found; // each photo once, in the order given; a folder's by name
    QStringList folders;           // the folders among the arguments
    QString error;                 // a usage error: a folder without photos
    QStringList skipped;           // a note for each entry with a photo's name that is no regular file
    QStringList leftOut;           // without --recursive: a line for each folder given with subfolders

    QStringList photos() const;
};

// Turns the photo arguments into photos: a folder stands for its files with a photo extension
// that are regular files, hidden ones left out, and with `recursive` for those of its subfolders
// (links to folders followed, each folder once); anything else is taken as a photo, to be reported
// if it cannot be read. Names are read and kept as bytes (see FileNames.h).
PhotoList collectPhotos(const QStringList& arguments, bool recursive = false);

// The name of a photo named directly: its path below the current folder, cleaned
// ("dcim/100CANON/IMG_0001.jpg"); a photo elsewhere by its path from the root, without the leading
// "/" ("../x.jpg" in /home/me/art: "home/me/x.jpg").
QString directPhotoName(const QString& path);

// One photo of a batch and where its outputs go.
struct BatchItem {
    QString photo;
    QString outputBase; // the output folder and the photo's name, its extension kept
    QString clash;      // why it is not converted: another photo of the run has the same outputs
};

// Names every photo's outputs after its name alone, whole: `a.jpg` gives `DIR/a.jpg.png`,
// `a.png` gives `DIR/a.png.png`, `sub/a.jpg` (a photo in a subfolder) `DIR/sub/a.jpg.*`. No two
// photos of one folder share a name, and a name never depends on the other photos of the run.
// Two photos of different folders that would write the same files (compared ignoring letter
// case, so that they stay apart on any file system) are both refused, each naming the other.
std::vector<BatchItem> nameOutputs(const std::vector<FoundPhoto>& photos, const QString& outputDir);

// The output file of one kind: the base with the output's name as suffix (.jpg, .png, .txt, ...).
QString outputPath(const QString& outputBase, OutputKind kind);

} // namespace quill
