/*
 * Implements the file commands: saving a job or template under a given name or through a save
 * dialog, asking before unsaved changes are dropped, and opening job, template and data files.
 * Jobs and templates share saveFile and saveFileAs, which differ only in the values valuesOf
 * returns. OPENJOBFILE builds the new job aside and makes it current only after it loads;
 * OPENTEMPLATEFILE keeps a copy of the template to put back on failure. The QUERYSAVE functions
 * return false when the user cancels or a save fails, and the open commands stop in that case.
 */
#include "filecommands.h"

#include "dialogsupport.h"

#include "commandline.h"
#include "mainwindow.h"

#include "errorreport.h"
#include "filenames.h"
#include "job.h"
#include "programvalues.h"
#include "prompt.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <memory>

namespace {
enum class FileKind { Job, Template };

// locked is the second extension a kind accepts. saveFile writes a file with it only when no file
// of that path exists yet.
struct KindValues {
    QString extension, locked, lockedMessage, filter, suffix, folderName;
};

KindValues valuesOf(FileKind kind)
{
    if (kind == FileKind::Job)
        return { ".VNJ", ".VNL", "Cannot overwrite a locked job.", "Job files (*.VNJ)", "VNJ",
            globals().JOBFOLDERNAME };
    return { ".VNT", ".VNR", "Cannot overwrite a locked template.", "Template files (*.VNT)", "VNT",
        globals().TEMPLATEFOLDERNAME };
}

// Only a to z are raised, so the comparison with the fixed extensions does not depend on the
// locale; for example ".vnj" becomes ".VNJ".
QString upperAscii(QString text)
{
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return text;
}

// Returns false so that a failed check can end with a single return report(...).
bool report(qint32 code, const QString& message)
{
    ERRORREPORT(code, message, true, true);
    return false;
}

bool saveFile(FileKind kind, const QString& given)
{
    if (!CURRENTJOB)
        return false;
    const KindValues v = valuesOf(kind);
    const QString folder = fileFolderPart(given);
    const QString bare = FILENAMENOEXT(given);
    const QString ext = upperAscii(fileExtension(given));
    const QString path = folder + bare + ext;
    // The checks run in this order and each stops the save with its own code: the folder exists
    // (4), the name is not empty (5), the extension is allowed (6), and a locked file does not
    // already exist (7).
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return report(4, QStringLiteral("Cannot find path \"") + folder + u'"');
    if (bare.isEmpty())
        return report(5, QStringLiteral("Cannot save file with no name."));
    if (ext != v.extension && ext != v.locked)
        return report(6, QStringLiteral("Invalid job file extension \"") + ext + u'"');
    if (ext == v.locked && QFileInfo::exists(path))
        return report(7, v.lockedMessage);
    const bool written = kind == FileKind::Job ? CURRENTJOB->SAVETOFILE(path)
                                               : CURRENTJOB->SAVETEMPLATETOFILE(path);
    // A failed write returns false and changes neither the job file name nor the job panel.
    if (!written)
        return false;
    if (FormMAIN) {
        // Only a job save records the saved path as the main window's file name.
        if (kind == FileKind::Job)
            FormMAIN->SETJOBFILENAME(path);
        FormMAIN->PanelJOBNAMEResize();
    }
    return true;
}

bool saveFileAs(FileKind kind)
{
    if (!CURRENTJOB)
        return false;
    const KindValues v = valuesOf(kind);
    const QString current = kind == FileKind::Job ? (FormMAIN ? FormMAIN->JOBFILENAME : QString())
                                                  : CURRENTJOB->TEMPLATE().FULLFILENAME;
    QString folder = fileFolderPart(current);
    // When the current name's folder is missing or gone, the remembered folder for the kind is
    // used instead.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        QString& remembered
            = kind == FileKind::Job ? globals().JOBFOLDER : globals().TEMPLATEFOLDER;
        // On first use, the remembered folder becomes the program folder, or its named subfolder
        // once mkpath has made or found it. Because it is stored in globals(), later saves reuse
        // it.
        if (remembered.isEmpty()) {
            remembered = globals().programFolder;
            const QString named = globals().programFolder + v.folderName;
            QDir().mkpath(named);
            if (QFileInfo(named).isDir())
                remembered = named;
        }
        folder = remembered;
    }
    const QString bare = FILENAMENOEXT(current);
    // The proposal always uses the plain extension, even when the current file has the locked one.
    const QString proposed = bare.isEmpty() ? QString() : bare + v.extension;
    const QString chosen = runSaveDialog(
        kind == FileKind::Job ? QStringLiteral("Save job") : QStringLiteral("Save template"),
        folder, proposed, v.filter, v.suffix);
    if (chosen.isEmpty())
        return false;
    // A name chosen in the dialog still passes every check in saveFile.
    return saveFile(kind, chosen);
}

Prompt::Button askYesNoCancel(const QString& text)
{
    return prompt().ask(Prompt::Kind::Confirmation, text,
        int(Prompt::Button::Yes) | int(Prompt::Button::No) | int(Prompt::Button::Cancel));
}
}

QString runSaveDialog(const QString& caption, const QString& folder, const QString& proposed,
    const QString& filter, const QString& suffix)
{
    QFileDialog d(FormMAIN, caption, folder, filter);
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setDefaultSuffix(suffix);
    if (!proposed.isEmpty())
        d.selectFile(proposed);
    // An empty string means the dialog was cancelled or nothing was selected.
    return showModal(d) == QDialog::Accepted && !d.selectedFiles().isEmpty()
        ? d.selectedFiles().first()
        : QString();
}

bool SAVEJOBFILE(const QString& path) { return saveFile(FileKind::Job, path); }
bool SAVETEMPLATEFILE(const QString& path) { return saveFile(FileKind::Template, path); }
bool SAVEJOBFILEAS() { return saveFileAs(FileKind::Job); }
bool SAVETEMPLATEFILEAS() { return saveFileAs(FileKind::Template); }

bool QUERYSAVETEMPLATE()
{
    // With no job or an unchanged template there is nothing to ask, and the caller goes on.
    if (!CURRENTJOB || !CURRENTJOB->TEMPLATE().ALTERED)
        return true;
    switch (askYesNoCancel(QStringLiteral("Save current template first?"))) {
    case Prompt::Button::Yes: {
        const QString name = CURRENTJOB->TEMPLATE().FULLFILENAME;
        bool overwrite = true;
        // When the file exists, Yes asks a second time; answering No there, like an empty name,
        // leads to the save dialog instead.
        if (isExistingFile(name))
            overwrite = prompt().ask(Prompt::Kind::Confirmation,
                            QStringLiteral("Overwrite '") + name + QStringLiteral("' ?"),
                            int(Prompt::Button::Yes) | int(Prompt::Button::No))
                == Prompt::Button::Yes;
        if (overwrite && !FILENAMENOEXT(name).isEmpty())
            return SAVETEMPLATEFILE(name);
        return SAVETEMPLATEFILEAS();
    }
    case Prompt::Button::No:
        return true;
    // Cancel, or any other answer, stops the calling command.
    default:
        return false;
    }
}

bool QUERYSAVEJOB()
{
    // The template is asked about first; cancelling there cancels the job query as well.
    if (!QUERYSAVETEMPLATE())
        return false;
    if (!CURRENTJOB || !CURRENTJOB->ALTERED())
        return true;
    switch (askYesNoCancel(QStringLiteral("Save current job first?"))) {
    case Prompt::Button::Yes: {
        const QString name = FormMAIN ? FormMAIN->JOBFILENAME : QString();
        if (!FILENAMENOEXT(name).isEmpty())
            return SAVEJOBFILE(name);
        return SAVEJOBFILEAS();
    }
    case Prompt::Button::No:
        return true;
    default:
        return false;
    }
}

bool OPENJOBFILE(const QString& path)
{
    if (path.isEmpty() || !QUERYSAVEJOB())
        return false;
    // unique_ptr owns the new job until it has loaded. CURRENTJOB points at it during
    // LOADFROMFILE.
    std::unique_ptr<TJOB> fresh(FNCREATEJOB(FormMAIN));
    TJOB* old = CURRENTJOB;
    CURRENTJOB = fresh.get();
    if (!fresh->LOADFROMFILE(path)) {
        // On failure the old job is current again, and unique_ptr deletes the new one.
        CURRENTJOB = old;
        return false;
    }
    // Ownership passes to CURRENTJOB from here on.
    fresh.release();
    if (FormMAIN) {
        FormMAIN->SETJOBFILENAME(path);
        FormMAIN->PanelJOBNAMEResize();
        FormMAIN->SIZEPAPER();
    }
    // The flag is cleared before the data file opens; OPENDATAFILE with the name the job already
    // stores then leaves it cleared.
    CURRENTJOB->setALTERED(false);
    const QString data = CURRENTJOB->DATAINFO().FULLFILENAME;
    if (!data.isEmpty())
        OPENDATAFILE(data);
    if (FormMAIN) {
        FormMAIN->SHOWFIRSTPAGE(false);
        FormMAIN->setCountEdits(
            CURRENTJOB->DATAINFO().STARTLABNUM, CURRENTJOB->DATAINFO().RepeatLabelNum);
    }
    // The old job is deleted only once the new one is fully set up.
    delete old;
    return true;
}

bool OPENTEMPLATEFILE(const QString& path)
{
    if (!CURRENTJOB || path.isEmpty() || !QUERYSAVETEMPLATE())
        return false;
    // The template as it was, to put back when the file does not load.
    auto snapshot = std::make_unique<TTEMPLATE>(CURRENTJOB->TEMPLATE());
    if (!CURRENTJOB->LOADTEMPLATEFROMFILE(path)) {
        CURRENTJOB->setTEMPLATE(std::move(snapshot));
        return false;
    }
    if (FormMAIN) {
        FormMAIN->PanelJOBNAMEResize();
        FormMAIN->SIZEPAPER();
    }
    // The template now matches its file, but the job counts as changed because its template was
    // replaced.
    CURRENTJOB->TEMPLATE().ALTERED = false;
    CURRENTJOB->setALTERED(true);
    return true;
}

bool OPENDATAFILE(const QString& path)
{
    if (!CURRENTJOB || path.isEmpty())
        return false;
    // A missing file brings a warning and leaves the job untouched.
    if (!QFileInfo::exists(path)) {
        prompt().ask(Prompt::Kind::Warning,
            QStringLiteral("Cannot find data file '") + path + u'\'', int(Prompt::Button::Ok));
        return false;
    }
    TDATAINFO& data = CURRENTJOB->DATAINFO();
    // A new name marks the job changed; the same name leaves the flag as format or layout edits
    // left it.
    if (data.FULLFILENAME != path)
        CURRENTJOB->setALTERED(true);
    data.FULLFILENAME = path;
    // A load failure is reported with code 8, but the new name stays and the function still
    // returns true.
    if (!data.LOADDATA())
        ERRORREPORT(8, QStringLiteral("Cannot load data file '") + path + u'\'', true, true);
    if (FormMAIN)
        FormMAIN->PanelJOBNAMEResize();
    return true;
}
