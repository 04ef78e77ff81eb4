// The main window: the menu tree, the rules that enable its items, and its commands.

#include "mainwindow.h"

#include "command.h"
#include "currentprinter.h"
#include "filecommands.h"
#include "formcalibprn.h"
#include "formformat.h"
#include "formlayout.h"
#include "formnewpaper.h"
#include "formscale.h"
#include "formsettings.h"
#include "formsetunits.h"
#include "helpwindows.h"
#include "printjob.h"
#include "programforms.h"
#include "scheduler.h"

#include "job.h"

#include "filenames.h"
#include "links.h"
#include "prompt.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

// Both the menu and its menu-bar action get the object name, so either can be found by it.
QMenu* TFormMAIN::addMenu(const char* name, const QString& caption)
{
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction* TFormMAIN::addItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

QAction* TFormMAIN::addSeparator(QMenu* menu, const char* name)
{
    QAction* item = menu->addSeparator();
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

// The handler does not run straight from the click; it goes through runCommand, as every other
// command of the window does.
QAction* TFormMAIN::addCommand(
    QMenu* menu, const char* name, const QString& caption, void (TFormMAIN::*handler)())
{
    QAction* item = addItem(menu, name, caption);
    connect(item, &QAction::triggered, this,
        [this, handler] { runCommand([this, handler] { (this->*handler)(); }); });
    return item;
}

// The submenu is rebuilt from list each time the list reports a change, and is filled once here.
// The callback keeps a reference to list, so list must live as long as the menu.
QMenu* TFormMAIN::addReopenList(
    QMenu* menu, const char* name, const QString& caption, ReopenList& list)
{
    QMenu* listItem = menu->addMenu(caption);
    listItem->setObjectName(QString::fromLatin1(name));
    listItem->menuAction()->setObjectName(QString::fromLatin1(name));
    list.changed = [this, listItem, &list] { showReopenList(listItem, list); };
    showReopenList(listItem, list);
    return listItem;
}

void TFormMAIN::showReopenList(QMenu* listItem, const ReopenList& list)
{
    // The entries are made again from the list; the one that was clicked may be freed here while
    // its click still runs, so it goes later.
    for (QAction* a : listItem->actions()) {
        listItem->removeAction(a);
        a->deleteLater();
    }
    // Each entry keeps its full path in its data, which REOPENCLICK reads; the caption is only
    // what the user sees.
    for (const ReopenEntry& e : list.entries()) {
        auto* entry = new QAction(e.caption, listItem);
        entry->setData(e.path);
        listItem->addAction(entry);
        connect(entry, &QAction::triggered, this,
            [this, entry] { runCommand([this, entry] { REOPENCLICK(entry); }); });
    }
}

void TFormMAIN::buildMenus()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    // The tree as the user knows it: accelerators in the captions and no shortcut keys.
    File1 = addMenu("File1", QStringLiteral("&File"));
    Newjobwizard1 = addCommand(File1, "Newjobwizard1", QStringLiteral("New job &wizard..."),
        &TFormMAIN::Newjobwizard1Click);
    N5 = addSeparator(File1, "N5");
    Openjob = addCommand(File1, "Openjob", QStringLiteral("&Open job"), &TFormMAIN::OpenjobClick);
    // REOPENJOB, REOPENTEMPLATE and REOPENDATA are what reopenListOf and the enable rules compare
    // against and dereference. Because of that, buildMenus must run before any menu opens or any
    // reopen list is touched.
    REOPENJOB = addReopenList(File1, "REOPENJOB", QStringLiteral("&Reopen job"), reopenJobs);
    Savejob = addCommand(File1, "Savejob", QStringLiteral("&Save job"), &TFormMAIN::SavejobClick);
    SAVEJOBAS = addCommand(
        File1, "SAVEJOBAS", QStringLiteral("Save job &as..."), &TFormMAIN::SAVEJOBASClick);
    CLOSEJOB
        = addCommand(File1, "CLOSEJOB", QStringLiteral("&Close job"), &TFormMAIN::CLOSEJOBClick);
    N3 = addSeparator(File1, "N3");
    FORMATLABELS = addCommand(
        File1, "FORMATLABELS", QStringLiteral("&Format labels..."), &TFormMAIN::FORMATLABELSClick);
    N2 = addSeparator(File1, "N2");
    Calibrateprinter1 = addCommand(File1, "Calibrateprinter1",
        QStringLiteral("Cali&brate printer..."), &TFormMAIN::Calibrateprinter1Click);
    Setupprinter1 = addCommand(File1, "Setupprinter1", QStringLiteral("Set &up printer..."),
        &TFormMAIN::Setupprinter1Click);
    // PRINTJOB and PRINTTEMPLATE are plain items here because they are connected below, together
    // with their sender.
    PRINTJOB = addItem(File1, "PRINTJOB", QStringLiteral("&Print..."));
    N1 = addSeparator(File1, "N1");
    Exit1 = addCommand(File1, "Exit1", QStringLiteral("E&xit"), &TFormMAIN::Exit1Click);

    Template1 = addMenu("Template1", QStringLiteral("&Template"));
    NEWTEMPLATE = addCommand(
        Template1, "NEWTEMPLATE", QStringLiteral("&New..."), &TFormMAIN::NEWTEMPLATEClick);
    Editlayout1 = addCommand(
        Template1, "Editlayout1", QStringLiteral("&Edit layout..."), &TFormMAIN::Editlayout1Click);
    OPENTEMPLATE = addCommand(
        Template1, "OPENTEMPLATE", QStringLiteral("&Open"), &TFormMAIN::OPENTEMPLATEClick);
    REOPENTEMPLATE
        = addReopenList(Template1, "REOPENTEMPLATE", QStringLiteral("&Reopen"), reopenTemplates);
    SAVETEMPLATE = addCommand(
        Template1, "SAVETEMPLATE", QStringLiteral("&Save"), &TFormMAIN::SAVETEMPLATEClick);
    SAVETEMPLATEAS = addCommand(Template1, "SAVETEMPLATEAS", QStringLiteral("Save &as..."),
        &TFormMAIN::SAVETEMPLATEASClick);
    N4 = addSeparator(Template1, "N4");
    PRINTTEMPLATE = addItem(Template1, "PRINTTEMPLATE", QStringLiteral("&Print"));

    // One handler for both print items: it tells them apart by the item that sent the click.
    for (QAction* print : { PRINTJOB, PRINTTEMPLATE })
        connect(print, &QAction::triggered, this,
            [this, print] { runCommand([this, print] { PRINTJOBClick(print); }); });

    Data1 = addMenu("Data1", QStringLiteral("&Data"));
    OPENDATA = addCommand(Data1, "OPENDATA", QStringLiteral("&Open"), &TFormMAIN::OPENDATAClick);
    REOPENDATA = addReopenList(Data1, "REOPENDATA", QStringLiteral("&Reopen"), reopenData);
    CLOSEDATA
        = addCommand(Data1, "CLOSEDATA", QStringLiteral("&Close"), &TFormMAIN::CLOSEDATAClick);
    // Kept in the tree, never shown, and runs nothing.
    Createsequence1 = addItem(Data1, "Createsequence1", QStringLiteral("Create &sequence..."));
    Createsequence1->setVisible(false);

    Options1 = addMenu("Options1", QStringLiteral("&Options"));
    Scale1 = addCommand(Options1, "Scale1", QStringLiteral("&Scale..."), &TFormMAIN::Scale1Click);
    Setunits1 = addCommand(
        Options1, "Setunits1", QStringLiteral("Set &units..."), &TFormMAIN::Setunits1Click);
    Softwaresettings1 = addCommand(Options1, "Softwaresettings1",
        QStringLiteral("Software settings..."), &TFormMAIN::Softwaresettings1Click);

    Help1 = addMenu("Help1", QStringLiteral("&Help"));
    Instructions1 = addCommand(
        Help1, "Instructions1", QStringLiteral("&Instructions"), &TFormMAIN::Instructions1Click);
    Gotowebsite1 = addCommand(
        Help1, "Gotowebsite1", QStringLiteral("Go to web site..."), &TFormMAIN::Gotowebsite1Click);
    emailus1
        = addCommand(Help1, "emailus1", QStringLiteral("Email us..."), &TFormMAIN::emailus1Click);
    About1 = addCommand(Help1, "About1", QStringLiteral("&About"), &TFormMAIN::About1Click);
    // Off until the splash has closed.
    About1->setEnabled(false);

    const std::pair<QMenu*, void (TFormMAIN::*)()> openings[] = {
        { File1, &TFormMAIN::File1Click },
        { Template1, &TFormMAIN::Template1Click },
        { Data1, &TFormMAIN::Data1Click },
        { Options1, &TFormMAIN::optionsMenuOpening },
        { Help1, &TFormMAIN::helpMenuOpening },
    };
    // Enabled states are only worked out in each menu's aboutToShow, just before it shows; nothing
    // else keeps them up to date.
    for (const auto& [menu, rule] : openings)
        connect(menu, &QMenu::aboutToShow, this,
            [this, rule] { runCommand([this, rule] { (this->*rule)(); }); });
}

// A null item is ignored. While a print runs every item is disabled except Exit. For example, Save
// job stays off during a print even with a job file name.
void TFormMAIN::enableItem(QAction* item, bool rule)
{
    if (!item)
        return;
    // Exit is the close request, which a running print answers with its own question.
    item->setEnabled(rule && (item == Exit1 || !isPrinting()));
}

// Save job needs a job file name; Save as, Close, Format and Print need a template. The reopen
// submenu is on only when its list has entries.
void TFormMAIN::File1Click()
{
    const bool exists = CURRENTJOB() && CURRENTJOB()->TEMPLATEEXISTS();
    enableItem(REOPENJOB->menuAction(), reopenJobs.count() > 0);
    enableItem(Savejob, !JOBFILENAME.isEmpty());
    for (QAction* item : { SAVEJOBAS, CLOSEJOB, FORMATLABELS, PRINTJOB })
        enableItem(item, exists);
    for (QAction* item : { Newjobwizard1, Openjob, Calibrateprinter1, Setupprinter1, Exit1 })
        enableItem(item, true);
}

void TFormMAIN::Template1Click()
{
    const bool exists = CURRENTJOB() && CURRENTJOB()->TEMPLATEEXISTS();
    enableItem(REOPENTEMPLATE->menuAction(), reopenTemplates.count() > 0);
    for (QAction* item : { Editlayout1, SAVETEMPLATE, SAVETEMPLATEAS, PRINTTEMPLATE })
        enableItem(item, exists);
    for (QAction* item : { NEWTEMPLATE, OPENTEMPLATE })
        enableItem(item, true);
}

void TFormMAIN::Data1Click()
{
    const bool exists = CURRENTJOB() && CURRENTJOB()->TEMPLATEEXISTS();
    enableItem(OPENDATA, exists);
    // Reopening data needs both listed entries and a template, just as Open does. Close needs data
    // in the job.
    enableItem(REOPENDATA->menuAction(), reopenData.count() > 0 && exists);
    enableItem(CLOSEDATA, CURRENTJOB() && CURRENTJOB()->DATAEXISTS());
}

void TFormMAIN::optionsMenuOpening()
{
    for (QAction* item : { Scale1, Setunits1, Softwaresettings1 })
        enableItem(item, true);
}

void TFormMAIN::helpMenuOpening()
{
    for (QAction* item : { Instructions1, Gotowebsite1, emailus1 })
        enableItem(item, true);
    // About follows m_aboutAvailable rather than a fixed true.
    enableItem(About1, m_aboutAvailable);
}

// Each step is a separate runCommand, so one step's failure does not stop the next.
void TFormMAIN::Newjobwizard1Click()
{
    // No step reports back: a Cancel, a failed load or an error that one step shows ends that
    // step, and the next one runs all the same, also without a template.
    runCommand([this] { CLOSEJOBClick(); });
    runCommand([this] { OPENTEMPLATEClick(); });
    runCommand([this] { OPENDATAClick(); });
    runCommand([this] { FORMATLABELSClick(); });
}

void TFormMAIN::Instructions1Click() { showProgramInstructions(); }

void TFormMAIN::Gotowebsite1Click() { openMakerWebPage(); }

void TFormMAIN::emailus1Click() { emailMaker(Program::Vintor); }

void TFormMAIN::OpenjobClick()
{
    // The preview is redrawn only when the job opens.
    if (OPENJOBFILE(QString()))
        UPDATEPREVIEW();
}

void TFormMAIN::SavejobClick()
{
    // A failed check or write, a locked file for one, leads to the save dialog.
    if (!SAVEJOBFILE(JOBFILENAME))
        SAVEJOBFILEAS();
}

void TFormMAIN::SAVEJOBASClick() { SAVEJOBFILEAS(); }

void TFormMAIN::CLOSEJOBClick()
{
    // The save question comes first, so a Cancel leaves the current job untouched.
    if (!QUERYSAVEJOB())
        return;
    replaceCurrentJob(FNCREATEJOB(this));
    // The closed job's name goes into the reopen-job list if its file exists. The resize that
    // follows does the same for its template and data names, because the fresh job's names differ
    // from those the bars still show.
    SETJOBFILENAME(QString());
    PanelJOBNAMEResize();
    // The paper is sized for the fresh job's template before its counts are set and its first page
    // is drawn.
    SIZEPAPER();
    // The boxes show the fresh job's start label and repeat count, which the preview, the print
    // and the saved job use from now on.
    showCountsOfNewJob();
    SHOWFIRSTPAGE(true);
}

void TFormMAIN::OPENTEMPLATEClick()
{
    if (OPENTEMPLATEFILE(QString()))
        UPDATEPREVIEW();
}

void TFormMAIN::SAVETEMPLATEClick()
{
    if (!CURRENTJOB())
        return;
    const QString name = CURRENTJOB()->TEMPLATE().FULLFILENAME;
    // A template with no name part, or one that fails to save, goes to Save as.
    if (FILENAMENOEXT(name).isEmpty() || !SAVETEMPLATEFILE(name))
        SAVETEMPLATEFILEAS();
}

void TFormMAIN::SAVETEMPLATEASClick() { SAVETEMPLATEFILEAS(); }

void TFormMAIN::OPENDATAClick()
{
    // Unlike the job and template Open commands, this redraws whether or not a file opened.
    OPENDATAFILE(QString());
    UPDATEPREVIEW();
}

void TFormMAIN::CLOSEDATAClick()
{
    if (!CURRENTJOB())
        return;
    CURRENTJOB()->CLEARDATA();
    // After CLEARDATA the data bar still shows the old name. This resize therefore moves that name
    // into the reopen-data list and empties the bar.
    PanelJOBNAMEResize();
    UPDATEPREVIEW();
}

void TFormMAIN::FORMATLABELSClick()
{
    // A form that does not exist makes the command do nothing; the same holds for the other
    // dialogs below.
    if (auto* form = programForms().format)
        if (form->ShowModal() == QDialog::Accepted)
            UPDATEPREVIEW();
}

void TFormMAIN::NEWTEMPLATEClick()
{
    auto* form = programForms().newPaper;
    if (form && CURRENTJOB() && runNewTemplate(*form, *CURRENTJOB())) {
        // A new template or scale can change the paper size, so the paper is sized again before
        // the redraw.
        SIZEPAPER();
        UPDATEPREVIEW();
    }
}

void TFormMAIN::Editlayout1Click()
{
    auto* form = programForms().layout;
    // Editing the layout needs an existing template, even when the menu rule let the item through.
    if (form && CURRENTJOB() && CURRENTJOB()->TEMPLATEEXISTS()
        && runEditLayout(*form, *CURRENTJOB()))
        UPDATEPREVIEW();
}

void TFormMAIN::Scale1Click()
{
    auto* form = programForms().scale;
    if (form && runScale(*form)) {
        SIZEPAPER();
        UPDATEPREVIEW();
    }
}

void TFormMAIN::Setunits1Click()
{
    if (auto* form = programForms().setUnits)
        runSetUnits(*form);
}

void TFormMAIN::Calibrateprinter1Click()
{
    // The dialog names the current printer as it shows, when the window cannot be served. With
    // none chosen yet that is the scheduler's default queue: the scheduler is asked here first,
    // under the time limit and with the window served, as the print commands do.
    if (!currentPrinterChosen() && !schedulerAnswers())
        return;
    if (auto* form = programForms().calibratePrinter)
        runCalibratePrinter(*form);
}

void TFormMAIN::Softwaresettings1Click()
{
    // The preview is redrawn only when the settings dialog reports a change.
    if (TFormSETTINGS* form = programForms().settings; form && runSoftwareSettings(*form))
        UPDATEPREVIEW();
}

void TFormMAIN::PRINTJOBClick(QObject* sender)
{
    // The print handler tells the job print from the template print by the object name, "PRINTJOB"
    // or "PRINTTEMPLATE". A null sender gives an empty name.
    printCommands().PRINTJOBClick(sender ? sender->objectName() : QString());
}

void TFormMAIN::Setupprinter1Click() { printCommands().Setupprinter1Click(); }
