/*
 * Shows the instructions in one of two windows. A rich-text file is used when one is found in the
 * program folder or beside the executable. Failing that, a plain-text window shows text built in
 * code. showInstructions picks the window: it searches with findInstructionsFile and loads through
 * readRegularFile and RtfReader. Each failure is reported through the prompt and leaves the window
 * unshown. Both windows are shown without waiting, so the caller carries on at once.
 */
#include "instructions.h"

#include "bottombar.h"
#include "links.h"
#include "prompt.h"
#include "regularfile.h"
#include "rtfreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

TFormRTFHelp::TFormRTFHelp(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Instructions"));
    setGeometry(381, 113, 449, 429);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    RichEdit1 = new QTextBrowser(this);
    // With link opening off, a click on a link does not replace the shown document.
    RichEdit1->setOpenLinks(false);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(RichEdit1);
    PanelBottomBar = new BottomBar(this);
    layout->addWidget(PanelBottomBar);
    ButtonClose = PanelBottomBar->addButton(QStringLiteral("Close"));
    connect(ButtonClose, &QPushButton::clicked, this, &TFormRTFHelp::ButtonCloseClick);
}

bool TFormRTFHelp::loadFile(const QString& path)
{
    QByteArray bytes;
    QString reason;
    // TooLarge is tested first because it leaves part of the file in bytes. It gets its own
    // message, with no system reason to add.
    const FileRead read = readRegularFile(path, bytes, maxInstructionsFileSize, &reason);
    if (read == FileRead::TooLarge) {
        prompt().error(QStringLiteral("The file \"%1\" is too large to show.")
                           .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // Missing, NotOpened and ReadFailed all end here, with the reason the system gave.
    if (read != FileRead::Done) {
        prompt().error(QStringLiteral("Cannot open file \"%1\". %2")
                           .arg(QDir::toNativeSeparators(path), reason));
        return false;
    }
    if (!RtfReader::read(bytes, *RichEdit1->document())) {
        prompt().error(QStringLiteral("The file \"%1\" is not a rich text file.")
                           .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // The view opens at the start of the document and not where the reader left it.
    RichEdit1->moveCursor(QTextCursor::Start);
    return true;
}

void TFormRTFHelp::PanelBottomBarResize() { PanelBottomBar->centreButtons(); }

void TFormRTFHelp::ButtonCloseClick() { close(); }

QString builtInInstructions()
{
    // The mail address and website are filled in when the text is built, from the same functions
    // the About box uses.
    const QString mail = makerMailAddress(Program::Vintor);
    const QString web = makerWebsite();
    const QStringList lines = {
        QStringLiteral("Vintor labelling software."),
        QString(),
        QStringLiteral("INSTRUCTIONS"),
        QString(),
        QStringLiteral("Vintor is here to print address labels quickly. There are no fields to "
                       "define, no graphics to arrange and no database to learn: you describe "
                       "your sheet of labels once and print."),
        QString(),
        QStringLiteral("The software simply prints address labels from a plain text file. If you "
                       "have a request or a question, please e-mail us at %1 or visit our web "
                       "site at %2.")
            .arg(mail, web),
        QString(),
        QStringLiteral("Simple quick start:"),
        QStringLiteral("Choose \"New job wizard\" in the \"File\" menu. It asks for a template and "
                       "then for a text file. Preset templates for common label sheets and "
                       "example text files come with the program: open one of each and the "
                       "labels are on the screen at once."),
        QString(),
        QStringLiteral("More detailed instructions:"),
        QStringLiteral("These steps take you from an empty job to a printed sheet of labels. Each "
                       "one is a command of the main window's menus."),
        QString(),
        QStringLiteral("1. Choose \"New...\" in the \"Template\" menu and give the size of your "
                       "label sheet."),
        QStringLiteral("2. Choose \"Edit layout...\" in the \"Template\" menu and enter how many "
                       "labels lie across and down, the margins to the first label, the size "
                       "of a label and the gaps between labels."),
        QStringLiteral("3. Print the template (\"Print\" in the \"Template\" menu) on plain paper "
                       "and hold it against a sheet of labels. If the printout is shifted or "
                       "stretched, calibrate your printer with \"Calibrate printer...\" in the "
                       "\"File\" menu. Then save the template (\"Save as...\" in the "
                       "\"Template\" menu)."),
        QStringLiteral("4. Write your addresses into a text file with any text editor: lines that "
                       "follow each other make one label, and an empty line separates one "
                       "label from the next."),
        QStringLiteral("5. Open the text file with \"Open\" in the \"Data\" menu."),
        QStringLiteral("6. Choose \"Format labels...\" in the \"File\" menu: the border (2 mm "
                       "inside the label's edge unless you change it), where the text sits in "
                       "the label, how each line is justified, and the font. Save these as the "
                       "defaults if every new job should start with them."),
        QStringLiteral("7. Check the labels on the screen and save the job (\"Save job as...\" in "
                       "the \"File\" menu). To change an address, edit the text file in your "
                       "editor, save it and click \"Reload data\"."),
        QStringLiteral("8. Make a test print on plain paper and lay it over a sheet of labels; "
                       "when everything lines up, print on the labels themselves."),
        QStringLiteral("9. Save the job, and print it whenever you need these labels again "
                       "(\"Print...\" in the \"File\" menu)."),
        QStringLiteral("10. Peel off the labels and stick them on. That is the one step we have "
                       "not managed to do for you yet."),
        QString(),
        QStringLiteral("We plan to let later versions do more, such as reading addresses straight "
                       "from other programs. Tell us what you would like it to do: write to %1.")
            .arg(mail),
    };
    // Each empty QString in the list becomes a blank line between paragraphs.
    return lines.join(QLatin1Char('\n'));
}

TFormHELP::TFormHELP(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("FormHELP"));
    resize(409, 410);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The text is not wrapped while the window is built. Wrapping to the widget's width is
    // switched on by each show the program asks for.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setPlainText(builtInInstructions());
    layout->addWidget(Memo1);
}

void TFormHELP::FormShow() { Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth); }

void TFormHELP::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        FormShow();
    QWidget::showEvent(event);
}

QString findInstructionsFile(const QString& programFolder, const QString& executableFolder)
{
    // The program folder is searched before the executable's folder, and an empty folder is
    // skipped. isFile needs a regular file, or a link to one, to exist under the name. When
    // neither folder has it, the result is an empty string.
    for (const QString& folder : { programFolder, executableFolder }) {
        if (folder.isEmpty())
            continue;
        const QString path = QDir(folder).filePath(QString::fromLatin1(instructionsFileName));
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

namespace {
void showWithoutWaiting(QWidget& w)
{
    w.show();
    w.raise();
    w.activateWindow();
}
}

InstructionsShown showInstructions(const QString& programFolder, TFormRTFHelp& rtfWindow,
    QWidget& builtInWindow, const QString& executableFolder)
{
    const QString path = findInstructionsFile(programFolder, executableFolder);
    // With no file found, the built-in window is shown and no file is read.
    if (path.isEmpty()) {
        showWithoutWaiting(builtInWindow);
        return InstructionsShown::BuiltIn;
    }
    // A failed load has already shown its error, so nothing else is shown.
    if (!rtfWindow.loadFile(path))
        return InstructionsShown::Failed;
    showWithoutWaiting(rtfWindow);
    return InstructionsShown::RichText;
}

InstructionsShown showInstructions(
    const QString& programFolder, TFormRTFHelp& rtfWindow, QWidget& builtInWindow)
{
    // The executable's folder defaults to the application's own folder.
    return showInstructions(
        programFolder, rtfWindow, builtInWindow, QCoreApplication::applicationDirPath());
}
