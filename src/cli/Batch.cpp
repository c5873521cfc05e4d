#include "Batch.h"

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
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())
        || std::fflush(stdout) != 0)
        throw Error(QStringLiteral("cannot write to standard output"));
}

bool nameExists(const QString& path)
{
    struct stat status {};
    return ::lstat(fileNameBytes(path).constData(), &status) == 0;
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

// Why an output may not be written, or nothing.
QString refusal(const QString& photo, const QString& path, const ConverterOptions& options, const QSet<QString>& photos)
{
    if (!nameExists(path) || isStreamTarget(path))
        return {};
    const QString target = canonicalPath(path);
    if (!target.isEmpty() && photos.contains(target))
        return QStringLiteral("%1: \"%2\" is one of the photos; it is never overwritten").arg(photo, path);
    if (!options.overwrite)
        return QStringLiteral("%1: \"%2\" exists; not overwritten (--overwrite replaces it)").arg(photo, path);
    return {};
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

// With --skip-existing, the outputs still to make; the others go to result.kept.
Job missingOutputs(const Job& job, JobResult& result)
{
    Job missing{job.photo, {}, {}};
    for (const auto& output : job.outputs) {
        // A device or pipe is written to, never kept.
        if (output.second != u"-" && !isStreamTarget(output.second) && nameExists(output.second))
            result.kept += output.second;
        else
            missing.outputs.append(output);
    }
    return missing;
}

JobResult runJobOf(const Job& asked, const ConverterOptions& options, const QSet<QString>& photos,
                   DecodeMemory* memory)
{
    JobResult result;
    if (!asked.refused.isEmpty()) {
        result.error = asked.refused;
        return result;
    }
    const Job job = options.skipExisting ? missingOutputs(asked, result) : asked;
    if (job.outputs.isEmpty()) {
        result.skipped = true;
        return result;
    }
    // Only the missing outputs are made.
    ConverterOptions jobOptions = options;
    jobOptions.decodeMemory = memory;
    jobOptions.outputs.clear();
    for (const auto& output : job.outputs)
        jobOptions.outputs.append(output.first);
    for (const auto& [kind, path] : job.outputs) {
        if (path == u"-")
            continue;
        result.error = refusal(job.photo, path, options, photos);
        if (!result.error.isEmpty())
            return result;
    }
    try {
        const ConvertedPhoto converted = convertPhoto(job.photo, jobOptions);
        result.photoSize = converted.photoSize();
        for (const auto& [kind, path] : job.outputs) {
            const QByteArray& bytes = converted.output(kind);
            if (path == u"-") {
                writeToStdout(bytes);
                result.written += path;
                continue;
            }
            if (options.isBatch())
                makeFolders(QFileInfo(path).path()); // a photo of a subfolder writes into its mirror
            if (isStreamTarget(path))
                writeToStream(path, bytes);
            else if (options.overwrite)
                replaceFile(path, bytes);
            else
                writeNewFile(path, bytes);
            result.written += path;
        }
        result.converted = true;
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

JobResult runJob(const Job& job, const ConverterOptions& options, const QSet<QString>& photos, DecodeMemory* memory)
{
    QElapsedTimer timer;
    timer.start();
    JobResult result = runJobOf(job, options, photos, memory);
    result.milliseconds = timer.elapsed();
    return result;
}

void runJobs(const std::vector<Job>& jobs, const ConverterOptions& options, const QSet<QString>& photos,
             int workers, Progress& progress, Report* report)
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
                result = runJob(job, options, photos, &memory);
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
