// Job and template files: the job file is the records of the label format, the template and the
// data info back to back; the template file is the template's record alone.

#include "atomicsave.h"
#include "errorreport.h"
#include "fontwrapper.h"
#include "job.h"
#include "prompt.h"
#include "regularfile.h"
#include "valuebounds.h"

#include <QFile>
#include <QFileInfo>

#include <variant>

namespace {

// Job and template files are a few hundred bytes. Reading stops after this much: the records of
// any real file end long before, and a huge file picked by mistake is not pulled into memory.
constexpr qint64 maxFileBytes = 1 << 20;

ValueCheck boundsOf(const TBASECONTROL& part)
{
    const QString className = part.className();
    return [className](const QString& path, const PropertyValue& value) {
        double number;
        if (const qint32* i = std::get_if<qint32>(&value))
            number = *i;
        else if (const double* d = std::get_if<double>(&value))
            number = *d;
        else
            return true;
        const std::optional<ValueRange> range = storedValueRange(className, path);
        return !range || range->contains(number);
    };
}

void readRecord(const QByteArray& bytes, qsizetype& position, TBASECONTROL& part)
{
    RecordReader reader(bytes, position);
    readComponent(reader, part, boundsOf(part));
    position = reader.position();
}

QByteArray readWholeFile(const QString& path)
{
    // Only a regular file: a folder, a FIFO or a device would fail, block or never end. Only the
    // first maxFileBytes are read: the records of any real file end long before.
    QByteArray bytes;
    switch (readRegularFile(path, bytes, maxFileBytes)) {
    case FileRead::Done:
    case FileRead::TooLarge:
        return bytes;
    case FileRead::ReadFailed:
        throw StreamError(QStringLiteral("EReadError"), QStringLiteral("Stream read error"));
    case FileRead::Missing:
    case FileRead::NotOpened:
        break;
    }
    throw StreamError(QStringLiteral("EFOpenError"), QStringLiteral("Cannot open file ") + path);
}

// Atomic: the old file stays whole until the new one is completely written.
// Nothing is written onto a FIFO, a device or a folder: the new file would take the node's place.
void writeWholeFile(const QString& path, const QByteArray& bytes)
{
    AtomicSave file(path);
    if (!file.open())
        throw StreamError(QStringLiteral("EFCreateError"),
            QStringLiteral("Cannot create file %1. %2").arg(path, file.errorString()));
    if (!file.write(bytes) || !file.commit())
        throw StreamError(QStringLiteral("EWriteError"),
            QStringLiteral("Stream write error on %1. %2").arg(path, file.errorString()));
}

void reportSaveError(const StreamError& e)
{
    ERRORREPORT(2, QStringLiteral("Stream error occured with message\n\r") + e.message, true, true);
}

void reportLoadError(const char* function, const StreamError& e)
{
    if (e.isOpenError()) {
        prompt().message(e.message);
        return;
    }
    ERRORREPORT(1,
        QStringLiteral("FUNCTION %1 raised EFilerError [classname=%2] with message:\"%3\"")
            .arg(QLatin1String(function), e.errorClass, e.message),
        true, false);
    prompt().message(QStringLiteral("Invalid or corrupt job file."));
}

} // namespace

bool TJOB::SAVETOFILE(const QString& path)
{
    try {
        QByteArray bytes;
        writeComponent(bytes, *m_jobInfo);
        writeComponent(bytes, *m_template);
        writeComponent(bytes, *m_dataInfo);
        writeWholeFile(path, bytes);
        m_altered = false;
        return true;
    } catch (const StreamError& e) {
        // The job keeps its own changed flag: the work is not saved, so closing must still ask.
        reportSaveError(e);
        return false;
    }
}

bool TJOB::SAVETEMPLATETOFILE(const QString& path)
{
    const QString kept = m_template->FULLFILENAME;
    m_template->FULLFILENAME = path; // the file records its own path
    try {
        QByteArray bytes;
        writeComponent(bytes, *m_template);
        writeWholeFile(path, bytes);
        m_template->ALTERED = false;
        return true;
    } catch (const StreamError& e) {
        m_template->FULLFILENAME = kept;
        reportSaveError(e);
        return false;
    }
}

void TJOB::READJOBSTREAM(const QString& path)
{
    const QByteArray bytes = readWholeFile(path);
    // All three fresh parts exist before the old ones are freed, so that no failure can leave the
    // job without a part. On a read error the job keeps them as far as they were read.
    auto jobInfo = std::make_unique<TJOBINFO>();
    auto labelTemplate = std::make_unique<TTEMPLATE>();
    auto dataInfo = std::make_unique<TDATAINFO>();
    setJOBINFO(std::move(jobInfo));
    setTEMPLATE(std::move(labelTemplate));
    setDATAINFO(std::move(dataInfo));
    qsizetype position = 0;
    readRecord(bytes, position, *m_jobInfo);
    readRecord(bytes, position, *m_template);
    readRecord(bytes, position, *m_dataInfo);
}

void TJOB::READTEMPLATESTREAM(const QString& path)
{
    const QByteArray bytes = readWholeFile(path);
    setTEMPLATE(std::make_unique<TTEMPLATE>());
    qsizetype position = 0;
    readRecord(bytes, position, *m_template);
}

bool TJOB::LOADFROMFILE(const QString& path)
{
    try {
        READJOBSTREAM(path);
        return true;
    } catch (const StreamError& e) {
        reportLoadError("TJOB.LOADFROMFILE", e);
        return false;
    }
}

bool TJOB::LOADTEMPLATEFROMFILE(const QString& path)
{
    try {
        READTEMPLATESTREAM(path);
        m_template->FULLFILENAME = path; // wherever the file was saved before
        return true;
    } catch (const StreamError& e) {
        reportLoadError("TJOB.LOADTEMPLATEFROMFILE", e);
        return false;
    }
}
