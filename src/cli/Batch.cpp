#include "Batch.h"

#include "ArtFingerprint.h"
#include "Conversion.h"
#include "DrawingModuleLoader.h"
#include "Error.h"
#include "FileNames.h"
#include "Folders.h"
#include "MemoryBudget.h"
#include "NewFile.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <latch>
#include <new>
#include <stdlib.h>
#include <sys/stat.h>

namespace quill {
namespace {

void writeToStdout(const QByteArray& bytes)
{
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())
        || std::fflush(stdout) != 0)
        throw Error(QStringLiteral("cannot write to standard output: %1").arg(errors::systemReason(errno)));
}

// The path with every link and "..", as the system resolves it; empty when it does not exist.
QString canonicalPath(const QString& path)
{
    char* resolved = ::realpath(fileNameBytes(path).constData(), nullptr);
    if (resolved == nullptr)
        return {};
    const QString canonical = fileNameFromBytes(resolved);
    ::free(resolved);
    return canonical;
}

} // namespace

QSet<QString> photoFiles(const QStringList& photos)
{
    QSet<QString> files;
    for (const QString& photo : photos) {
        const QString canonical = canonicalPath(photo);
        if (!canonical.isEmpty())
            files.insert(canonical);
    }
    return files;
}

namespace {

// Writes a new file; false when, with --skip-existing, another run has given the name a file
// meanwhile, which is then kept as any existing output is.
bool writeOrKeep(const QString& path, const QByteArray& bytes, const ConverterOptions& options)
{
    try {
        writeNewFile(path, bytes);
    } catch (const FileExistsError&) {
        if (!options.skipExisting)
            throw;
        return false;
    }
    return true;
}

// The folder whose record an output goes into.
QString recordFolder(const Job& job, const QString& path)
{
    return job.recordRoot.isEmpty() ? QFileInfo(path).path() : job.recordRoot;
}

struct PlannedOutput {
    OutputKind kind;
    QString path;
    bool replaces = false; // an existing file, replaced as a whole
};

// Decides, before any work, what becomes of each output: made, kept (result.kept) or, when its
// name is taken by what may not be replaced, the photo's refusal (result.error).
QList<PlannedOutput> planOutputs(const Job& job, const ConverterOptions& options, const QSet<QString>& photos,
                                 OutputRecords* records, const PhotoState& state, JobResult& result)
{
    QList<PlannedOutput> planned;
    for (const auto& [kind, path] : job.outputs) {
        // Standard output, a device or a pipe is written to, never kept.
        if (path == u"-" || isStreamTarget(path) || !nameTaken(path)) {
            planned.append({kind, path});
            continue;
        }
        const QString target = canonicalPath(path);
        if (!target.isEmpty() && photos.contains(target)) {
            result.error = QStringLiteral("%1: \"%2\" is one of the photos; it is never overwritten").arg(job.photo, path);
            return {};
        }
        // A folder is no file to replace: --overwrite would fail on it too.
        struct stat status {};
        if (::lstat(fileNameBytes(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)) {
            result.error = errors::cannotWriteFile(path, errors::systemReason(EISDIR)).message();
            return {};
        }
        if (options.overwrite) {
            planned.append({kind, path, true});
            continue;
        }
        const auto standing = options.skipExisting && records != nullptr
                                  ? records->standing(recordFolder(job, path), path, state, artFingerprint(options, kind))
                                  : OutputRecords::Standing::Unrecorded;
        switch (standing) {
        case OutputRecords::Standing::Current:
        case OutputRecords::Standing::InHand: // another run at once writes it, and keeps it
            result.kept += path;
            continue;
        case OutputRecords::Standing::Stale: // ours, made from the photo as it was or with other options
            planned.append({kind, path, true});
            continue;
        case OutputRecords::Standing::Foreign:
            result.error = QStringLiteral("%1: \"%2\" holds the art of another photo, %3; not overwritten "
                                          "(--overwrite replaces it)")
                               .arg(job.photo, path, records->madeFor(recordFolder(job, path), path));
            return {};
        case OutputRecords::Standing::Unrecorded:
            result.error = options.skipExisting
                               ? QStringLiteral("%1: \"%2\" exists, and no record says it was made from this photo "
                                                "with these options; not overwritten (--overwrite replaces it)")
                                     .arg(job.photo, path)
                               : QStringLiteral("%1: \"%2\" exists; not overwritten (--overwrite replaces it)")
                                     .arg(job.photo, path);
            return {};
        }
    }
    return planned;
}

JobResult runJobOf(const Job& job, const ConverterOptions& options, const QSet<QString>& photos,
                   DecodeMemory* memory, OutputRecords* records)
{
    JobResult result;
    if (!job.refused.isEmpty()) {
        result.error = job.refused;
        return result;
    }
    // Taken before the photo is read: a photo changed while it is converted is made anew next time.
    const PhotoState state = records != nullptr ? photoStateOf(job.photo, job.fromStandardInput) : PhotoState{};
    const QList<PlannedOutput> planned = planOutputs(job, options, photos, records, state, result);
    if (!result.error.isEmpty())
        return result;
    if (planned.isEmpty()) {
        result.skipped = true;
        return result;
    }
    // Only the outputs planned are made.
    ConverterOptions jobOptions = options;
    jobOptions.decodeMemory = memory;
    jobOptions.outputs.clear();
    for (const PlannedOutput& output : planned)
        jobOptions.outputs.append(output.kind);
    try {
        const ConvertedPhoto converted = convertPhoto(job.photo, jobOptions);
        result.photoSize = converted.photoSize();
        for (const PlannedOutput& output : planned) {
            const QByteArray& bytes = converted.output(output.kind);
            if (output.path == u"-") {
                writeToStdout(bytes);
            } else if (isStreamTarget(output.path)) {
                writeToStream(output.path, bytes);
            } else {
                if (options.isBatch())
                    makeFolders(QFileInfo(output.path).path()); // a photo of a subfolder writes into its mirror
                const QString folder = recordFolder(job, output.path);
                if (records != nullptr)
                    records->writing(folder, output.path, state);
                if (output.replaces) {
                    replaceFile(output.path, bytes);
                } else if (!writeOrKeep(output.path, bytes, options)) {
                    result.kept += output.path; // another run at once named it first
                    continue;
                }
                if (records != nullptr)
                    records->made(folder, output.path, state, artFingerprint(options, output.kind));
            }
            result.written += output.path;
        }
        // Two runs at once: the one that named a file first wrote it; the other keeps it.
        result.converted = !result.written.isEmpty() || result.kept.isEmpty();
        result.skipped = !result.converted;
    } catch (const Error& error) {
        result.error = error.message();
    } catch (const std::bad_alloc&) {
        result.error = QStringLiteral("%1: not enough memory").arg(job.photo);
    } catch (const std::exception& error) {
        result.error = QStringLiteral("%1: %2").arg(job.photo, QString::fromLocal8Bit(error.what()));
    }
    return result;
}

} // namespace

JobResult runJob(const Job& job, const ConverterOptions& options, const QSet<QString>& photos, DecodeMemory* memory,
                 OutputRecords* records)
{
    QElapsedTimer timer;
    timer.start();
    JobResult result = runJobOf(job, options, photos, memory, records);
    result.milliseconds = timer.elapsed();
    return result;
}

void runJobs(const std::vector<Job>& jobs, const ConverterOptions& options, const QSet<QString>& photos,
             int workers, Progress& progress, Report* report, OutputRecords* records)
{
    // Largest photos first, so that no worker is left with a big one while the others idle.
    std::vector<size_t> order(jobs.size());
    std::vector<qint64> sizes(jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i) {
        order[i] = i;
        struct stat status {};
        sizes[i] = ::stat(fileNameBytes(jobs[i].photo).constData(), &status) == 0 ? qint64(status.st_size) : 0;
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sizes[a] > sizes[b]; });

    // The workers run in Qt's global thread pool, sized to them: Qt then does its own picture
    // conversions inline in each worker instead of handing them to the pool and waiting, so
    // `workers` is the whole of the parallelism, and one worker is truly sequential.
    const int threads = std::max(1, std::min(workers, int(jobs.size())));
    // Each worker counts itself out as it ends, and this thread waits for the count rather than for
    // the pool: the latch orders the workers' last steps before the return for certain, where the
    // pool's own waiting synchronises inside Qt, out of sight of the thread sanitizer.
    std::latch finished(threads);
    MemoryBudget budget(options.memory);
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t taken = next++; taken < jobs.size(); taken = next++) {
            const Job& job = jobs[order[taken]];
            JobResult result;
            {
                JobMemory memory(&budget); // the photo's share comes back as it ends
                result = runJob(job, options, photos, &memory, records);
            }
            if (result.converted)
                progress.converted(job.photo, result.written);
            else if (result.skipped)
                progress.skipped(job.photo, result.kept);
            else
                progress.failed(result.error);
            if (report != nullptr)
                report->add(job.photo, result);
        }
        finished.count_down();
    };
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(threads);
    for (int i = 0; i < threads; ++i)
        pool->start(work);
    // The bundled fonts are registered while the workers decode their first photos; a worker that
    // needs them sooner waits for them in registerBundledFonts.
    std::exception_ptr fontsFailed;
    if (options.needsFonts()) {
        try {
            pictureEngine().registerBundledFonts();
        } catch (...) {
            fontsFailed = std::current_exception(); // the workers meet it too, photo by photo
        }
    }
    finished.wait();
    if (fontsFailed)
        std::rethrow_exception(fontsFailed);
}

} // namespace quill
