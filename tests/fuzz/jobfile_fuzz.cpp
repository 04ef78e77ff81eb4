// libFuzzer target: every input is opened as a job file and as a template file. Loading must end
// in true or false, never in a crash, a hang or a sanitizer report; what loads must write out and
// read back to the same bytes.

#include "job.h"
#include "programvalues.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

struct Workplace {
    Workplace()
        : dir(QDir(QStringLiteral("/dev/shm")).exists()
                ? QStringLiteral("/dev/shm/vintor-fuzz-XXXXXX")
                : QDir::tempPath() + QStringLiteral("/vintor-fuzz-XXXXXX"))
        , path(dir.path() + QStringLiteral("/input"))
    {
        // No program folder: damaged inputs are not written to an error log.
        globals().programFolder.clear();
        if (!dir.isValid())
            std::abort();
    }
    QTemporaryDir dir;
    QString path;
};

void writeInput(const QString& path, const char* data, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data, size) != size)
        std::abort();
}

// The bytes a save writes.
QByteArray recordsOf(const TJOB& job, bool asTemplate)
{
    QByteArray bytes;
    if (!asTemplate)
        writeComponent(bytes, job.JOBINFO());
    writeComponent(bytes, job.TEMPLATE());
    if (!asTemplate)
        writeComponent(bytes, job.DATAINFO());
    return bytes;
}

bool load(TJOB& job, const QString& path, bool asTemplate)
{
    return asTemplate ? job.LOADTEMPLATEFROMFILE(path) : job.LOADFROMFILE(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Workplace workplace;
    for (bool asTemplate : { false, true }) {
        writeInput(workplace.path, reinterpret_cast<const char*>(data), qint64(size));
        TJOB job;
        if (!load(job, workplace.path, asTemplate))
            continue;
        const QByteArray first = recordsOf(job, asTemplate);
        writeInput(workplace.path, first.constData(), first.size());
        TJOB second;
        if (!load(second, workplace.path, asTemplate) || recordsOf(second, asTemplate) != first)
            std::abort();
    }
    return 0;
}
