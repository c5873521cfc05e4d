#pragma once

#include "ConverterOptions.h"
#include "OutputRecords.h"
#include "Progress.h"
#include "Report.h"

#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <utility>
#include <vector>

namespace quill {

// One photo and the files its outputs go to ("-" is standard output).
struct Job {
    QString photo;
    QList<std::pair<OutputKind, QString>> outputs;
    QString refused; // why the photo is not converted at all (its outputs clash with another's)
    // The folder whose record of outputs (OutputRecords) the outputs go into; empty: each
    // output's own folder.
    QString recordRoot;
    bool fromStandardInput = false; // the photo is standard input's copy: known by its bytes
};

struct JobResult {
    bool converted = false;
    bool skipped = false; // --skip-existing: every output's file was there; nothing was done
    QString error;       // why not, naming the file
    QStringList written; // the files written, in the order of the outputs
    QStringList kept;    // --skip-existing: the outputs' files that were there and were left alone
    QSize photoSize;     // the photo's own size, when it was read
    qint64 milliseconds = 0; // from the job's start to its last file written
};

// The canonical paths of the photos: files that no output may ever replace.
QSet<QString> photoFiles(const QStringList& photos);

// Converts one photo and writes its outputs, each recorded in `records` when given (before it is
// written and once it has its name). Refuses before any work an output that exists (unless
// options.overwrite) or that is one of the photos (always). With options.skipExisting an output
// whose record says it was made from this photo as it is with these options is kept, one recorded
// for this photo otherwise is made anew, and a photo whose outputs are all kept is not read at all.
// Never throws.
// Its decodes reserve their memory from `memory`, when given.
JobResult runJob(const Job& job, const ConverterOptions& options, const QSet<QString>& photos,
                 DecodeMemory* memory = nullptr, OutputRecords* records = nullptr);

// Runs the jobs on `workers` threads at once, all their decodes within one budget of
// options.memory bytes, the largest photo files first, each photo reported
// to `progress` and to `report` (when given) as it ends. When the options need the bundled fonts,
// registers them on the calling thread while the workers decode their first photos, and throws
// their error after the jobs when they cannot be.
void runJobs(const std::vector<Job>& jobs, const ConverterOptions& options, const QSet<QString>& photos,
             int workers, Progress& progress, Report* report = nullptr, OutputRecords* records = nullptr);

} // namespace quill
