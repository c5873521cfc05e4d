/*
 * Turns the photo arguments into a list of photos with names, and those names into output paths.
 * collectPhotos sends folders through Collector::addFolder and anything else through add, both
 * filling one PhotoList. nameOutputs then takes the found photos and marks those whose names
 * collide. Errors and notes are gathered as text in the results; nothing here throws them.
 */
#include "PhotoList.h"

#include "FileNames.h"
#include "PhotoFormats.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace quill {
namespace {

// The root folder "/" already ends in a slash, so "/" and "a.jpg" give "/a.jpg" and not "//a.jpg".
QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// The names in a folder as bytes, sorted, without "." and ".." and hidden entries.
std::vector<QByteArray> entriesOf(const QString& folder)
{
    std::vector<QByteArray> names;
    DIR* stream = ::opendir(fileNameBytes(folder).constData());
    // A folder that cannot be opened gives the same empty list as one without entries.
    if (stream == nullptr)
        return names;
    while (const dirent* entry = ::readdir(stream))
        if (entry->d_name[0] != '.')
            names.emplace_back(entry->d_name);
    ::closedir(stream);
    // readdir returns entries in no set order; sorting by bytes gives the same photo order on each
    // run, whatever the locale.
    std::sort(names.begin(), names.end());
    return names;
}

// One Collector serves all arguments of a run, so seen_ and visited_ carry over from one argument
// to the next.
class Collector {
public:
    Collector(PhotoList& list, bool recursive) : list_(list), recursive_(recursive) {}

    void add(const QString& photo, const QString& name)
    {
        // The key is the absolute path with "." and ".." removed as text, so "a.jpg" and "./a.jpg"
        // are one photo. Links are not resolved: two links to one file remain two photos.
        const QString key = QDir::cleanPath(QFileInfo(photo).absoluteFilePath());
        if (!seen_.contains(key)) {
            seen_.insert(key);
            list_.found.push_back({photo, name});
        }
    }

    // The photos of `folder` (its subfolders' too when recursive), named by their path below it.
    void addFolder(const QString& folder)
    {
        list_.folders += folder;
        // The counts are per folder argument, since the messages below speak of this folder alone.
        found_ = 0;
        subfolders_ = 0;
        walk(folder, QString());
        // walk counts subfolders only when it does not enter them, so a recursive run adds no such
        // line.
        if (subfolders_ > 0)
            list_.leftOut += QStringLiteral("left out %1 of \"%2\" (--recursive takes them too)")
                                 .arg(subfolders_ == 1 ? QStringLiteral("1 subfolder")
                                                       : QStringLiteral("%1 subfolders").arg(subfolders_),
                                      folder);
        if (found_ == 0 && list_.error.isEmpty())
            list_.error = QStringLiteral("the folder \"%1\" holds no photos").arg(folder);
    }

private:
    void walk(const QString& folder, const QString& below)
    {
        struct stat self {};
        // Device and inode identify a folder whatever path leads to it. stat follows links, so a
        // link to a parent folder ends here instead of being walked forever.
        if (::stat(fileNameBytes(folder).constData(), &self) != 0 || !visited_.insert({self.st_dev, self.st_ino}).second)
            return; // a link back to a folder already walked
        for (const QByteArray& entry : entriesOf(folder)) {
            const QString name = fileNameFromBytes(entry);
            const QString path = joined(folder, name);
            struct stat status {};
            // Entries that are no regular file (FIFOs, devices, sockets, links to them or to
            // nothing) are skipped, and the run says so.
            const bool exists = ::stat(fileNameBytes(path).constData(), &status) == 0;
            // Folders are dealt with before the name is looked at, so a folder called "x.jpg" is
            // treated as a folder.
            if (exists && S_ISDIR(status.st_mode)) {
                if (recursive_)
                    walk(path, below + name + u'/');
                else
                    ++subfolders_;
                continue;
            }
            // The name is tested before the file type, so a socket or a dangling link without a
            // photo's name is passed over without a note.
            if (!hasDecoderFor(name))
                continue;
            if (!exists || !S_ISREG(status.st_mode)) {
                list_.skipped += QStringLiteral("skipped \"%1\": not a regular file").arg(path);
                continue;
            }
            add(path, below + name);
            // Counted even when add drops the photo as a duplicate: a folder whose photos were all
            // named directly before it still holds photos.
            ++found_;
        }
    }

    PhotoList& list_;
    bool recursive_;
    QSet<QString> seen_; // the same photo named twice is converted once
    std::set<std::pair<dev_t, ino_t>> visited_;
    int found_ = 0;
    int subfolders_ = 0;
};

} // namespace

QStringList PhotoList::photos() const
{
    QStringList paths;
    for (const FoundPhoto& photo : found)
        paths += photo.path;
    return paths;
}

PhotoList collectPhotos(const QStringList& arguments, bool recursive)
{
    PhotoList list;
    Collector collector(list, recursive);
    for (const QString& argument : arguments) {
        struct stat status {};
        // A path that stat cannot find goes to add as well, so a mistyped name stays in the list.
        if (::stat(fileNameBytes(argument).constData(), &status) == 0 && S_ISDIR(status.st_mode))
            collector.addFolder(argument);
        else
            collector.add(argument, directPhotoName(argument));
    }
    return list;
}

QString directPhotoName(const QString& path)
{
    QString name = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    const QString here = QDir::cleanPath(QDir::currentPath());
    // The slash is part of the comparison, so with "/home/me/art" as the current folder
    // "/home/me/art2/x.jpg" does not count as below it.
    if (name.startsWith(here + u'/') && here != u"/")
        return name.mid(here.size() + 1);
    while (name.startsWith(u'/'))
        name.remove(0, 1);
    return name;
}

std::vector<BatchItem> nameOutputs(const std::vector<FoundPhoto>& photos, const QString& outputDir)
{
    std::vector<BatchItem> items;
    QHash<QString, std::vector<size_t>> byName; // case-folded name -> the photos that have it
    for (const FoundPhoto& photo : photos) {
        // The size before the push is the index the new item will get, so byName refers to
        // positions in items.
        byName[photo.name.toCaseFolded()].push_back(items.size());
        items.push_back({photo.path, joined(outputDir, photo.name), {}});
    }
    // The hash's order is arbitrary, but a group sets clash only on its own items, so the result
    // does not depend on it.
    for (const std::vector<size_t>& sharing : std::as_const(byName)) {
        if (sharing.size() < 2)
            continue;
        for (const size_t i : sharing) {
            QStringList others;
            for (const size_t j : sharing)
                if (j != i)
                    others += items[j].photo;
            // A clashing item stays in the list with its reason, which keeps items in step with
            // photos, index for index.
            items[i].clash = QStringLiteral("%1: %2 would write the same files, %3.*; neither is converted "
                                            "(give each its own --output-dir)")
                                 .arg(items[i].photo, others.join(QStringLiteral(", ")), items[i].outputBase);
        }
    }
    return items;
}

QString outputPath(const QString& outputBase, OutputKind kind)
{
    return outputBase + u'.' + QString(outputFormat(kind).name);
}

} // namespace quill
