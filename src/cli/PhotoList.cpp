/*
 * Turns photo arguments into a list of photos and gives each photo of a list a place for its
 * outputs. collectPhotos expands folders one level deep and drops repeats; nameOutputs then gives
 * every photo an output base that no other photo in the list has, and outputPath adds the suffix
 * of one output kind to such a base. Problems come back as errors, skips and notes in the results;
 * nothing is printed here.
 */
#include "PhotoList.h"

#include "PhotoFile.h"
#include "PhotoFormats.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace quill {

PhotoList collectPhotos(const QStringList& arguments)
{
    PhotoList list;
    QSet<QString> seen; // the same photo named twice is converted once
    const auto add = [&](const QString& photo) {
        // The key is an absolute path with "." and ".." resolved in the text alone, so a.jpg and
        // ./a.jpg count as one photo, while a symbolic link and its target stay two. The list
        // itself keeps the path as it was given.
        const QString key = QDir::cleanPath(QFileInfo(photo).absoluteFilePath());
        if (!seen.contains(key)) {
            seen.insert(key);
            list.photos += photo;
        }
    };
    for (const QString& argument : arguments) {
        const QFileInfo info(argument);
        if (!info.isDir()) {
            add(argument);
            continue;
        }
        list.folders += argument;
        const QDir folder(argument);
        int found = 0;
        // System entries too (FIFOs, devices, sockets, links to them or to nothing): they are
        // skipped, and the run says so.
        for (const QString& name : folder.entryList(QDir::Files | QDir::System, QDir::Name)) {
            if (!hasDecoderFor(name))
                continue;
            const QString path = folder.filePath(name);
            if (!isRegularFile(path)) {
                list.skipped += QStringLiteral("skipped \"%1\": not a regular file").arg(path);
                continue;
            }
            add(path);
            // Counted even when add drops the photo as a repeat, so a folder whose photos were all
            // named before is not reported as empty. Skipped entries do not count.
            ++found;
        }
        if (found == 0 && list.error.isEmpty())
            list.error = QStringLiteral("the folder \"%1\" holds no photos").arg(argument);
    }
    return list;
}

BatchNaming nameOutputs(const QStringList& photos, const QString& outputDir)
{
    BatchNaming naming;
    const QDir folder(outputDir);
    QSet<QString> taken; // lower-cased names given out so far, and every photo's own name
    QStringList names;
    for (const QString& photo : photos) {
        const QString name = QFileInfo(photo).completeBaseName();
        names += name.isEmpty() ? QStringLiteral("photo") : name; // ".jpg" alone has no name
    }
    // With every original name taken from the start, a new name cannot land on one that a later
    // photo keeps: a.jpg, a.png and a-2.png get a, a-3 and a-2.
    for (const QString& name : names)
        taken.insert(name.toLower());

    QHash<QString, QString> firstWithName; // lower-cased name -> the photo that keeps it
    for (qsizetype i = 0; i < photos.size(); ++i) {
        QString name = names[i];
        const QString key = name.toLower();
        if (!firstWithName.contains(key)) {
            firstWithName.insert(key, photos[i]);
        } else {
            QString renamed;
            for (int number = 2;; ++number) {
                renamed = QStringLiteral("%1-%2").arg(name).arg(number);
                if (!taken.contains(renamed.toLower()))
                    break;
            }
            taken.insert(renamed.toLower());
            naming.notes += QStringLiteral("%1 and %2 would both write %3.*; %2 writes %4.* instead")
                                .arg(firstWithName.value(key), photos[i], folder.filePath(name),
                                     folder.filePath(renamed));
            name = renamed;
        }
        naming.items.push_back({photos[i], folder.filePath(name)});
    }
    return naming;
}

QString outputPath(const QString& outputBase, OutputKind kind)
{
    return outputBase + u'.' + QString(outputFormat(kind).name);
}

} // namespace quill
