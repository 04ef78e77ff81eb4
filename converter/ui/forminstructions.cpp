/*
 * Builds the instructions dialog: a plain-text memo holding the built-in lines, above a bottom bar
 * whose OK button closes it. The memo is created without wrapping. Each time the dialog is shown,
 * showEvent calls FormShow, which switches the memo to wrap at the widget's width.
 * PanelBottomBarResize recentres the bar's buttons whenever it is called.
 */
#include "forminstructions.h"

#include "bottombar.h"
#include "buttonbar.h"
#include "links.h"

#include <QPlainTextEdit>
#include <QPushButton>

TFormInstructions::TFormInstructions(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormInstructions"));
    setWindowTitle(QStringLiteral("FormInstructions"));
    // Not modal, so the main window keeps taking input while the instructions stay open beside it.
    setModal(false);
    resize(463, 354);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The empty entries of the list become blank lines between the paragraphs once the lines are
    // joined with newlines.
    Memo1->setPlainText(instructionLines().join(u'\n'));

    // addOkBar also installs the dialog's layout, with Memo1 stretched above the bar, so it must
    // run after Memo1 exists and only once.
    PanelBottomBar = addOkBar(this, Memo1, ButtonOK);

    connect(ButtonOK, &QPushButton::clicked, this, &TFormInstructions::ButtonOKClick);
}

// A new list on each call. The last line takes the mail address for Program::Fieldsmith through
// its placeholder.
QStringList TFormInstructions::instructionLines()
{
    return {
        QStringLiteral("Very brief instructions for Fieldsmith."),
        QString(),
        QStringLiteral("What it is for:"),
        QStringLiteral("Fieldsmith will read a csv file and convert the content to a txt file for "
                       "use with Vintor labeling software."),
        QString(),
        QStringLiteral("For example you can export a worksheet from Excel or your Windows Address "
                       "Book from Outlook as a csv file."),
        QString(),
        QStringLiteral("First click the \"Open csv file\" button and select your csv file (you can "
                       "open comma separated txt files as well)."),
        QStringLiteral("The csv file should have a header line defining the field names.  If it "
                       "does not you can convert it to a txt file (by renaming it from .csv to "
                       ".txt) and manually add a header line e.g. Title,Name,Address,Zip.  "
                       "Fieldsmith will read a .txt file as easily as a .csv file."),
        QString(),
        QStringLiteral("If your fields are not in the order you want them printing you can change "
                       "the order by dragging the header fields in the grid."),
        QString(),
        QStringLiteral("Now press \"Select fields\" and you can turn fields, that you do not want "
                       "to include, off.  The edit boxes on the left are for grouping fields onto "
                       "one line.  The numbers do not dictate the order of the fields (that is "
                       "done by dragging the column headers in the grid).  All the numbers do is "
                       "to group fields.  all fields with the same number will appear on the same "
                       "line (in the order they appear in the grid) separated by a space."),
        QString(),
        QStringLiteral("Close the Select fields form and click \"Process\" this will produce the "
                       "text output in the memo on the right side of the main form.  If it looks "
                       "right..."),
        QString(),
        QStringLiteral("Click the \"Save txt file\" button and select a name for the file and "
                       "click \"Save\" to save the file."),
        QString(),
        QStringLiteral("Now run Vintor and select your new txt file as your data file and "
                       "hey-presto it's done."),
        QString(),
        QStringLiteral("Any questions? E-mail us at %1 and we will be glad to help.")
            .arg(makerMailAddress(Program::Fieldsmith)),
    };
}

void TFormInstructions::FormShow() { Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth); }

// Nothing sets the dialog to delete on close, so close() only hides it, and the same dialog and
// memo are shown again next time.
void TFormInstructions::ButtonOKClick() { close(); }

void TFormInstructions::PanelBottomBarResize() { PanelBottomBar->centreButtons(); }

void TFormInstructions::showEvent(QShowEvent* event)
{
    // Runs on every show, not just the first, so the memo wraps each time the dialog opens.
    QDialog::showEvent(event);
    FormShow();
}
