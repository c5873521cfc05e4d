#pragma once

#include "ConverterOptions.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace quill {

struct PhotoList {
    QStringList photos;  // each photo once, in the order given; a folder's photos sorted by name
    QStringList folders; // the folders among the arguments
    QString error;       // a usage error: a folder without photos
    QStringList skipped; // a note for each entry of a folder with a photo's name that is no regular file
};

// Turns the photo arguments into photos: a folder stands for its files with a photo extension
// (not its subfolders) that are regular files; anything else is taken as a photo, to be reported
// if it cannot be read.
PhotoList collectPhotos(const QStringList& arguments);

// One photo of a batch and where its outputs go.
struct BatchItem {
    QString photo;
    QString outputBase; // the output folder and the name, without an extension
};

struct BatchNaming {
    std::vector<BatchItem> items;
    QStringList notes; // one for every photo whose outputs had to be renamed
};

// Names every photo's outputs after the photo's name without its extension. Photos that would
// share a name (a.jpg and a.png, or two folders' a.jpg) never write over each other: the first
// keeps the name, each later one gets the first free "name-2", "name-3", ..., and a note says so.
// Names are compared ignoring letter case, so that the outputs stay apart on any file system.
BatchNaming nameOutputs(const QStringList& photos, const QString& outputDir);

// The output file of one kind: the base with the output's name as suffix (.jpg, .png, .txt, ...).
QString outputPath(const QString& outputBase, OutputKind kind);

} // namespace quill
