// The main window: the file-name bars of the top panel and the three reopen lists.

#include "mainwindow.h"

#include "commandline.h"
#include "filecommands.h"
#include "filenamebar.h"

#include "job.h"
#include "programvalues.h"

#include "filenames.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

// Makes path the current job file name. The old name goes into the reopen-job list only while it
// still names an existing file, and the new name leaves that list. A path equal to the current one
// returns before any of this.
void TFormMAIN::SETJOBFILENAME(const QString& path)
{
    // Exact: on Linux a name in other letter case is another file.
    if (path == JOBFILENAME)
        return;
    // An empty folder part, such as for the empty path that closing a job passes, leaves JOBFOLDER
    // as it was.
    const QString folder = fileFolderPart(path);
    if (!folder.isEmpty())
        globals().JOBFOLDER = folder;
    REMOVEFROMREOPEN(REOPENJOB, path);
    if (!JOBFILENAME.isEmpty() && isExistingFile(JOBFILENAME))
        ADDTOREOPEN(REOPENJOB, JOBFILENAME);
    JOBFILENAME = path;
}

// Each of the three reopen submenus maps to its own list. Null or any other menu gives nullptr,
// and then REMOVEFROMREOPEN and ADDTOREOPEN do nothing.
ReopenList* TFormMAIN::reopenListOf(const QMenu* listItem)
{
    if (!listItem)
        return nullptr;
    if (listItem == REOPENJOB)
        return &reopenJobs;
    if (listItem == REOPENTEMPLATE)
        return &reopenTemplates;
    if (listItem == REOPENDATA)
        return &reopenData;
    return nullptr;
}

void TFormMAIN::REMOVEFROMREOPEN(QMenu* listItem, const QString& path)
{
    if (ReopenList* list = reopenListOf(listItem))
        list->remove(path);
}

void TFormMAIN::ADDTOREOPEN(QMenu* listItem, const QString& path)
{
    if (ReopenList* list = reopenListOf(listItem))
        list->add(path);
}

void TFormMAIN::REOPENCLICK(QObject* sender)
{
    auto* entry = qobject_cast<QAction*>(sender);
    // Only a plain entry counts, because a submenu's action has a menu. The entry's parent is the
    // reopen submenu that showReopenList made it in.
    if (!entry || entry->menu())
        return;
    auto* listItem = qobject_cast<QMenu*>(entry->parent());
    if (!listItem)
        return;
    // Read before the open: the entry leaves its list once its file is current.
    const QString path = entry->data().toString();
    if (listItem == REOPENJOB) {
        if (OPENJOBFILE(path))
            UPDATEPREVIEW();
    } else if (listItem == REOPENTEMPLATE) {
        // A template or data file that opens marks the job altered, since the job now names
        // another file; opening a job does not.
        if (OPENTEMPLATEFILE(path)) {
            UPDATEPREVIEW();
            CURRENTJOB()->setALTERED(true);
        }
    } else if (listItem == REOPENDATA) {
        if (OPENDATAFILE(path)) {
            UPDATEPREVIEW();
            CURRENTJOB()->setALTERED(true);
        }
    }
}

// Gives the window width at which every bar sized in PanelJOBNAMEResize is just 8 pixels
// (barPadding) wide. jobBar solves that method's job-bar width for 8. labels is the larger half H
// that leaves the template or the data bar 8. lower adds back the Reload button and its 10-pixel
// gap.
int TFormMAIN::minimumPanelWidth() const
{
    // The job bar and the template and data bars keep room for their padding; the count edits
    // then end before the page box, and the data bar before the Reload data button.
    const int pageBox = PanelPAGESPINBASE->width();
    const int jobBar = StatusBarJOBFILENAME->x() - 64 + LabelJOBFILENAME->x()
        + LabelJOBFILENAME->width() + pageBox + 176 + 8;
    const int labels
        = std::max(LabelTEMPLATEFILENAME->width() + StatusBarTEMPLATEFILENAME->x() - 64 + 16 + 8,
            LabelDATAFILENAME->width() + 8 + 16 + 8);
    const int lower = 2 * labels + ButtonRELOADDATA->width() + 10 + 1;
    return std::max(jobBar, lower);
}

void TFormMAIN::PanelJOBNAMEResize()
{
    const int W = PanelJOBNAME->width();
    const int CW = W;
    // Text room inside a bar: its frame and indent.
    constexpr int barPadding = 8;
    PanelPAGESPINBASE->setGeometry(
        W - PanelPAGESPINBASE->width() - 1, PanelPAGESPINBASE->y(), PanelPAGESPINBASE->width(), 31);

    QLabel& job = *StatusBarJOBFILENAME;
    // The job bar takes what is left between its caption and the page box after 176 pixels for the
    // count captions and edits. (job.x() - 64) takes off how far the bar starts right of 64.
    job.resize(CW - LabelJOBFILENAME->x() - LabelJOBFILENAME->width() - PanelPAGESPINBASE->width()
            - 176 - (job.x() - 64),
        job.height());
    showFileName(job, JOBFILENAME, job.width() - barPadding);

    const int R = job.x() + job.width();
    LabelRepeat->move(R + 6, LabelRepeat->y());
    LabelLabel->move(R + 6, LabelLabel->y());
    EditRepeatLabelNum->move(R + 44, EditRepeatLabelNum->y());
    LabelStart->move(R + 84, LabelStart->y());
    LabelAtLab->move(R + 84, LabelAtLab->y());
    EditStartLabNum->move(R + 118, EditStartLabNum->y());

    // Half of what the Reload button and a 10-pixel gap leave. For CW 700 and a 65-pixel button, H
    // is (700 - 75) / 2 = 312, and the data caption moves to 320.
    const int H = (CW - (ButtonRELOADDATA->width() + 10)) / 2;
    QLabel& templ = *StatusBarTEMPLATEFILENAME;
    templ.resize(H - LabelTEMPLATEFILENAME->width() - 16 - (templ.x() - 64), templ.height());

    const QString dataName = CURRENTJOB() ? CURRENTJOB()->DATAINFO().FULLFILENAME : QString();
    QLabel& data = *StatusBarDATAFILENAME;
    const QString oldData = shownFileName(data);
    // The bar still holds the data name it showed last. A different name in the job means the data
    // file changed, so the shown name goes into the reopen list and the current one leaves it. On
    // a plain resize the names match and the lists stay.
    if (oldData != dataName) {
        REMOVEFROMREOPEN(REOPENDATA, dataName);
        ADDTOREOPEN(REOPENDATA, oldData);
    }
    LabelDATAFILENAME->move(H + 8, LabelDATAFILENAME->y());
    data.setGeometry(LabelDATAFILENAME->x() + LabelDATAFILENAME->width() + 8, data.y(),
        H - LabelDATAFILENAME->width() - 16, data.height());
    showFileName(data, dataName, data.width() - barPadding);

    const QString templateName = CURRENTJOB() ? CURRENTJOB()->TEMPLATE().FULLFILENAME : QString();
    const QString oldTemplate = shownFileName(templ);
    if (oldTemplate != templateName) {
        REMOVEFROMREOPEN(REOPENTEMPLATE, templateName);
        ADDTOREOPEN(REOPENTEMPLATE, oldTemplate);
    }
    showFileName(templ, templateName, templ.width() - barPadding);

    ButtonRELOADDATA->move(CW - ButtonRELOADDATA->width() - 3, ButtonRELOADDATA->y());
}
