#include "filecommands.h"

#include "dialogsupport.h"

#include "commandline.h"
#include "jobwindow.h"

#include "errorreport.h"
#include "filenames.h"
#include "filestamp.h"
#include "job.h"
#include "programcontext.h"
#include "programvalues.h"
#include "prompt.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>

#include <memory>
#include <utility>

namespace {
enum class FileKind { Job, Template, Data };

struct KindValues {
    QString extension, locked, lockedMessage, suffix, folderName;
    QStringList openFilters, saveFilters;
};

KindValues valuesOf(FileKind kind)
{
    switch (kind) {
    case FileKind::Job:
        return { ".VNJ", ".VNL", "Cannot overwrite a locked job.", "VNJ", globals().JOBFOLDERNAME,
            { "Job files (*.VNJ)", "Locked job files (*.VNL)", "All job files (*.VNJ *.VNL)" },
            { "Job files (*.VNJ)" } };
    case FileKind::Template:
        return { ".VNT", ".VNR", "Cannot overwrite a locked template.", "VNT",
            globals().TEMPLATEFOLDERNAME,
            { "Template files (*.VNT)", "Locked template files (*.VNR)",
                "All template files (*.VNT *.VNR)" },
            { "Template files (*.VNT)" } };
    case FileKind::Data:
        break;
    }
    return { ".TXT", {}, {}, "TXT", globals().DATAFOLDERNAME, { "Text files (*.TXT)" }, {} };
}

// The file that a dialog of this kind starts from, and the folder remembered for the kind.
QString currentFileOf(FileKind kind)
{
    switch (kind) {
    case FileKind::Job:
        return jobWindow() ? jobWindow()->jobFileName() : QString();
    case FileKind::Template:
        return CURRENTJOB() ? CURRENTJOB()->TEMPLATE().FULLFILENAME : QString();
    case FileKind::Data:
        break;
    }
    return CURRENTJOB() ? CURRENTJOB()->DATAINFO().FULLFILENAME : QString();
}

QString& rememberedFolderOf(FileKind kind)
{
    switch (kind) {
    case FileKind::Job:
        return globals().JOBFOLDER;
    case FileKind::Template:
        return globals().TEMPLATEFOLDER;
    case FileKind::Data:
        break;
    }
    return globals().DATAFOLDER;
}

bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// The preset sheets (Templates) and the example address file (Data) that come with the program
// go into the folder of their kind when the program has just made it. A file that is there is
// never replaced.
void copyPresets(FileKind kind, const QString& folder)
{
    if (kind == FileKind::Job)
        return;
    const QDir presets(QCoreApplication::applicationDirPath()
        + QStringLiteral("/../share/vintor/presets/")
        + (kind == FileKind::Template ? QStringLiteral("Templates") : QStringLiteral("Data")));
    for (const QFileInfo& file : presets.entryInfoList(QDir::Files))
        if (!QFileInfo::exists(folder + file.fileName()))
            QFile::copy(file.filePath(), folder + file.fileName());
}

QString upperAscii(QString text)
{
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return text;
}

bool report(qint32 code, const QString& message)
{
    ERRORREPORT(code, message, true, true);
    return false;
}

// Shows exactly the proposed name in the dialog's name field, with no file chosen in its list:
// selectFile leaves the field as the last use left it when the name is empty, and that name, the
// template just opened say, would then be taken by Enter for the data file.
void proposeName(QFileDialog& dialog, const QString& proposed)
{
    for (auto* view : dialog.findChildren<QAbstractItemView*>())
        if (view->selectionModel())
            view->selectionModel()->clearSelection();
    dialog.selectFile(proposed);
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(proposed);
}

// The filter that the user chose stays chosen when the next use offers it again.
QString runFileDialog(QFileDialog& dialog, bool save, const QString& folder,
    const QString& proposed, const QStringList& filters, const QString& suffix)
{
    const QString chosenFilter = dialog.selectedNameFilter();
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The overwrite question comes from the save itself, through the program's prompt.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Extensions in any letter case: "shop.vnj" is a job file too.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setNameFilters(filters);
    if (filters.contains(chosenFilter))
        dialog.selectNameFilter(chosenFilter);
    dialog.setDefaultSuffix(suffix);
    dialog.setDirectory(folder);
    proposeName(dialog, proposed);
    const int result = showModal(dialog);
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

// The dialog of a kind in its start folder, or in the given folder when the user goes back to it.
QString runKindDialog(
    FileKind kind, bool save, const QString& proposed, const QString& inFolder = QString())
{
    const KindValues v = valuesOf(kind);
    const QString folder = !inFolder.isEmpty()
        ? inFolder
        : startFolderOf(kind == FileKind::Job ? DialogKind::Job
                : kind == FileKind::Template  ? DialogKind::Template
                                              : DialogKind::Data,
            save);
    const QStringList& filters = save ? v.saveFilters : v.openFilters;
    QFileDialog* shared = jobWindow() ? jobWindow()->fileDialog(save) : nullptr;
    if (shared)
        return runFileDialog(*shared, save, folder, proposed, filters, v.suffix);
    QFileDialog own;
    return runFileDialog(own, save, folder, proposed, filters, v.suffix);
}

// The path that a save to the given path writes, when its checks pass: a file that is there
// keeps its own name ("shop.vnj" stays "shop.vnj"); a new file gets its extension in capitals
// and its bare name cut. Empty when a check fails.
QString savedPathOf(FileKind kind, const QString& given)
{
    const KindValues v = valuesOf(kind);
    const QString folder = fileFolderPart(given);
    const QString bare = FILENAMENOEXT(given);
    const QString ext = upperAscii(fileExtension(given));
    if (!isFolder(folder) || bare.isEmpty() || (ext != v.extension && ext != v.locked))
        return {};
    return QFileInfo::exists(given) ? given : folder + bare + ext;
}

bool confirmReplace(const QString& path)
{
    return prompt().ask(Prompt::Kind::Confirmation,
               path + QStringLiteral(" already exists.\nDo you want to replace it?"),
               int(Prompt::Button::Yes) | int(Prompt::Button::No))
        == Prompt::Button::Yes;
}

// The job file or the template file as this window last read or wrote it.
FileStamp& knownFileOf(FileKind kind)
{
    return kind == FileKind::Job ? appContext().jobFile : appContext().templateFile;
}

// Another window on the same job, or any other program, may have saved the file since this
// window read or wrote it: replacing it without a word would undo that save.
bool replaceChangedFile(FileKind kind, const QString& path)
{
    const FileStamp& known = knownFileOf(kind);
    if (known.path != path || !isExistingFile(path) || !changedSince(known))
        return true;
    return prompt().ask(Prompt::Kind::Confirmation,
               path
                   + QStringLiteral(" was changed by another program since it was opened or "
                                    "saved here.\nDo you want to replace it?"),
               int(Prompt::Button::Yes) | int(Prompt::Button::No))
        == Prompt::Button::Yes;
}

// Checks the path and writes the job or template under it. replaceConfirmed: the user has
// already agreed that the file there is replaced.
bool saveFile(FileKind kind, const QString& given, bool replaceConfirmed = false)
{
    if (!CURRENTJOB())
        return false;
    const KindValues v = valuesOf(kind);
    const QString folder = fileFolderPart(given);
    const QString bare = FILENAMENOEXT(given);
    const QString ext = upperAscii(fileExtension(given));
    if (!isFolder(folder))
        return report(4, QStringLiteral("Cannot find path \"") + folder + u'"');
    if (bare.isEmpty())
        return report(5, QStringLiteral("Cannot save file with no name."));
    if (ext != v.extension && ext != v.locked)
        return report(6, QStringLiteral("Invalid job file extension \"") + ext + u'"');
    const QString path = savedPathOf(kind, given);
    if (ext == v.locked && QFileInfo::exists(path))
        return report(7, v.lockedMessage);
    // Saving under a name that differs from the file it replaces ("Shop" for "Shop.VNJ") asks.
    if (!replaceConfirmed && path != given && QFileInfo::exists(path) && !confirmReplace(path))
        return false;
    // No keeps the file as the other program left it, and the job as it is, still changed.
    if (!replaceChangedFile(kind, path))
        return false;
    const bool written = kind == FileKind::Job ? CURRENTJOB()->SAVETOFILE(path)
                                               : CURRENTJOB()->SAVETEMPLATETOFILE(path);
    if (!written)
        return false;
    knownFileOf(kind) = fileStampOf(path);
    if (JobWindow* window = jobWindow()) {
        if (kind == FileKind::Job)
            window->SETJOBFILENAME(path);
        window->PanelJOBNAMEResize();
    }
    return true;
}

bool saveFileAs(FileKind kind)
{
    if (!CURRENTJOB())
        return false;
    const KindValues v = valuesOf(kind);
    const QString bare = FILENAMENOEXT(currentFileOf(kind));
    QString proposed = bare.isEmpty() ? QString() : bare + v.extension;
    QString folder;
    for (;;) {
        const QString chosen = runKindDialog(kind, true, proposed, folder);
        if (chosen.isEmpty())
            return false;
        // A file that is there is confirmed while the user is still choosing: No goes back to
        // the dialog, in the folder and with the name chosen, for another name. A locked file
        // is never replaced, and the save says so.
        const QString target = savedPathOf(kind, chosen);
        const bool asks = !target.isEmpty() && QFileInfo::exists(target)
            && upperAscii(fileExtension(target)) != v.locked;
        if (asks && !confirmReplace(target)) {
            folder = fileFolderPart(chosen);
            proposed = QFileInfo(chosen).fileName();
            continue;
        }
        return saveFile(kind, chosen, asks);
    }
}

Prompt::Button askYesNoCancel(const QString& text)
{
    return prompt().ask(Prompt::Kind::Confirmation, text,
        int(Prompt::Button::Yes) | int(Prompt::Button::No) | int(Prompt::Button::Cancel));
}

// Makes the new job current; puts the old job back as current, and frees the new one, unless the
// open went through.
class CurrentJobGuard {
public:
    explicit CurrentJobGuard(std::unique_ptr<TJOB> fresh)
        : m_old(replaceCurrentJob(std::move(fresh)))
    {
    }
    ~CurrentJobGuard()
    {
        if (!m_kept)
            replaceCurrentJob(std::move(m_old));
    }
    // The new job stays; the old one is handed to the caller.
    std::unique_ptr<TJOB> keep()
    {
        m_kept = true;
        return std::move(m_old);
    }
    CurrentJobGuard(const CurrentJobGuard&) = delete;
    CurrentJobGuard& operator=(const CurrentJobGuard&) = delete;

private:
    std::unique_ptr<TJOB> m_old;
    bool m_kept = false;
};
}

QString startFolderOf(DialogKind kind, bool save)
{
    const FileKind k = kind == DialogKind::Job ? FileKind::Job
        : kind == DialogKind::Template         ? FileKind::Template
                                               : FileKind::Data;
    QString start = fileFolderPart(currentFileOf(k));
    if (isFolder(start))
        return start;
    QString& remembered = rememberedFolderOf(k);
    // An open dialog forgets a remembered folder that has gone; a save dialog is still given it.
    if (!save && !isFolder(remembered))
        remembered.clear();
    if (remembered.isEmpty()) {
        const QString program = globals().programFolder;
        remembered = program;
        const QString named = program + valuesOf(k).folderName;
        if (!program.isEmpty() && !isFolder(named) && QDir().mkpath(named))
            copyPresets(k, named);
        if (!program.isEmpty() && isFolder(named))
            remembered = named;
    }
    return remembered;
}

bool LOADJOBFILE(const QString& given)
{
    if (!CURRENTJOB())
        return false;
    const QString path = given.isEmpty() ? runKindDialog(FileKind::Job, false, {}) : given;
    if (path.isEmpty() || !CURRENTJOB()->LOADFROMFILE(path))
        return false;
    knownFileOf(FileKind::Job) = fileStampOf(path);
    if (JobWindow* window = jobWindow()) {
        window->SETJOBFILENAME(path);
        window->PanelJOBNAMEResize();
        window->SIZEPAPER();
    }
    return true;
}

bool LOADTEMPLATEFILE(const QString& given)
{
    if (!CURRENTJOB())
        return false;
    const QString path = given.isEmpty() ? runKindDialog(FileKind::Template, false, {}) : given;
    if (path.isEmpty() || !CURRENTJOB()->LOADTEMPLATEFROMFILE(path))
        return false;
    knownFileOf(FileKind::Template) = fileStampOf(path);
    if (JobWindow* window = jobWindow()) {
        window->PanelJOBNAMEResize();
        window->SIZEPAPER();
    }
    return true;
}

bool SAVEJOBFILE(const QString& path) { return saveFile(FileKind::Job, path); }
bool SAVETEMPLATEFILE(const QString& path) { return saveFile(FileKind::Template, path); }
bool SAVEJOBFILEAS() { return saveFileAs(FileKind::Job); }
bool SAVETEMPLATEFILEAS() { return saveFileAs(FileKind::Template); }

bool QUERYSAVETEMPLATE()
{
    if (!CURRENTJOB() || !CURRENTJOB()->TEMPLATE().ALTERED)
        return true;
    switch (askYesNoCancel(QStringLiteral("Save current template first?"))) {
    case Prompt::Button::Yes: {
        const QString name = CURRENTJOB()->TEMPLATE().FULLFILENAME;
        bool overwrite = true;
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
    default:
        return false;
    }
}

bool QUERYSAVEJOB()
{
    if (!QUERYSAVETEMPLATE())
        return false;
    if (!CURRENTJOB() || !CURRENTJOB()->ALTERED())
        return true;
    switch (askYesNoCancel(QStringLiteral("Save current job first?"))) {
    case Prompt::Button::Yes: {
        const QString name = jobWindow() ? jobWindow()->jobFileName() : QString();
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
    if (!QUERYSAVEJOB())
        return false;
    // While the open dialog shows, the new, empty job is current already; whatever ends the load
    // early, an exception included, makes the old job current again.
    CurrentJobGuard guard(FNCREATEJOB(jobWindow()));
    if (!LOADJOBFILE(path))
        return false;
    // The old job goes once the new one is shown.
    const std::unique_ptr<TJOB> old = guard.keep();
    CURRENTJOB()->setALTERED(false);
    const QString data = CURRENTJOB()->DATAINFO().FULLFILENAME;
    if (!data.isEmpty())
        OPENDATAFILE(data);
    if (JobWindow* window = jobWindow()) {
        window->SHOWFIRSTPAGE(false);
        window->setCountEdits(
            CURRENTJOB()->DATAINFO().STARTLABNUM, CURRENTJOB()->DATAINFO().RepeatLabelNum);
    }
    return true;
}

bool OPENTEMPLATEFILE(const QString& path)
{
    if (!CURRENTJOB() || !QUERYSAVETEMPLATE())
        return false;
    // The template as it was, its changed flag and file name included, to put back whole when
    // the file does not load: a failed open changes nothing the user can see.
    auto snapshot = std::make_unique<TTEMPLATE>(CURRENTJOB()->TEMPLATE());
    bool loaded = false;
    try {
        loaded = LOADTEMPLATEFILE(path);
    } catch (...) {
        CURRENTJOB()->setTEMPLATE(std::move(snapshot));
        throw;
    }
    if (!loaded) {
        // The preview was laid out for this template and stays as it is.
        CURRENTJOB()->setTEMPLATE(std::move(snapshot));
        return false;
    }
    CURRENTJOB()->TEMPLATE().ALTERED = false;
    CURRENTJOB()->setALTERED(true);
    return true;
}

bool OPENDATAFILE(const QString& given)
{
    if (!CURRENTJOB())
        return false;
    const QString path = given.isEmpty() ? runKindDialog(FileKind::Data, false, {}) : given;
    if (path.isEmpty())
        return false;
    // Only a regular file: a folder or a FIFO is no data file, and reading a FIFO would block.
    // What exists is not reported as not found.
    const QFileInfo info(path);
    if (!info.isFile()) {
        prompt().ask(Prompt::Kind::Warning,
            info.exists() ? QStringLiteral("Cannot open file %1. Not a regular file").arg(path)
                          : QStringLiteral("Cannot find data file '") + path + u'\'',
            int(Prompt::Button::Ok));
        return false;
    }
    TDATAINFO& data = CURRENTJOB()->DATAINFO();
    // A new name marks the job changed; the same name leaves the flag as format or layout edits
    // left it.
    if (data.FULLFILENAME != path)
        CURRENTJOB()->setALTERED(true);
    data.FULLFILENAME = path;
    if (!data.LOADDATA())
        ERRORREPORT(8, QStringLiteral("Cannot load data file '") + path + u'\'', true, true);
    if (JobWindow* window = jobWindow())
        window->PanelJOBNAMEResize();
    return true;
}
