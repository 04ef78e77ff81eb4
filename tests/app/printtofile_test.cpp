#include "currentprinter.h"
#include "filecommands.h"
#include "mainwindow.h"
#include "printjob.h"
#include "scripteddialog.h"
#include "windowtest.h"

#include "job.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {
// The first word of each page of a PDF, in page order ("" for a page without text).
QStringList firstWordOfEachPage(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", { "-layout", pdf, "-" });
    p.waitForFinished(60000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    // pdftotext ends every page with a form feed, the last one included.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    QStringList first;
    static const QRegularExpression word(QStringLiteral("\\S+"));
    for (const QString& page : pages)
        first << word.match(page).captured(0);
    return first;
}

// The user's choices in the print dialog's own controls, the output a PDF file.
struct FileChoice {
    const char* what;
    int copies;
    bool collate;
    bool reverse;
    int from, to; // a From/To range; 0: all pages
    QStringList pages; // the label on each page of the file, in order
};

class PrintToFile : public WindowTest {
protected:
    void beforeWindows() override
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is needed to read the printed file";
    }
    // One label a sheet: sheet n holds the record Pn.
    void loadSheets(int sheets)
    {
        makeSheet({ .across = 1, .down = 1, .margin = 10000, .width = 100000, .height = 50000 });
        QByteArray text;
        for (int i = 1; i <= sheets; ++i)
            text += "P" + QByteArray::number(i) + "\r\nStreet\r\n\r\n";
        const QString path = tempPath("data.txt");
        ASSERT_TRUE(writeFileBytes(path, text));
        ASSERT_TRUE(OPENDATAFILE(path));
        CURRENTJOB()->DATAINFO().STARTLABNUM = 1;
        CURRENTJOB()->DATAINFO().RepeatLabelNum = 1;
    }
    // Answers the print dialog with the choice, made in its controls, printing to path.
    static ModalExec answer(const FileChoice& c, const QString& path)
    {
        return scripted([c, path](QDialog& d) {
            auto& dialog = dynamic_cast<QPrintDialog&>(d);
            auto* file = dialog.findChild<QLineEdit*>("filename");
            ASSERT_NE(file, nullptr);
            file->setText(path);
            // A file gets no page list and no odd or even pages: the dialog offers them only for
            // a queue, which would carry them out.
            EXPECT_FALSE(dialog.findChild<QWidget*>("pagesRadioButton")->isEnabled());
            EXPECT_FALSE(dialog.findChild<QWidget*>("pageSetCombo")->isEnabled());
            if (c.from > 0) {
                dialog.findChild<QRadioButton*>("printRange")->setChecked(true);
                dialog.findChild<QSpinBox*>("from")->setValue(c.from);
                dialog.findChild<QSpinBox*>("to")->setValue(c.to);
            } else {
                dialog.findChild<QRadioButton*>("printAll")->setChecked(true);
            }
            dialog.findChild<QAbstractButton*>("reverse")->setChecked(c.reverse);
            dialog.findChild<QSpinBox*>("copies")->setValue(c.copies);
            dialog.findChild<QAbstractButton*>("collate")->setChecked(c.collate);
            dialog.accept();
        });
    }
};

// No queue makes copies of a file: the document holds them, collated or not, combined with the
// chosen pages and their order. The prints follow one another in one window, each to a new file.
TEST_F(PrintToFile, TheFileHoldsEveryCopyInTheChosenOrder)
{
    loadSheets(3);
    const FileChoice cases[] = {
        { "one copy", 1, false, false, 0, 0, { "P1", "P2", "P3" } },
        { "one copy, collated", 1, true, false, 0, 0, { "P1", "P2", "P3" } },
        { "two copies, collated", 2, true, false, 0, 0, { "P1", "P2", "P3", "P1", "P2", "P3" } },
        { "two copies", 2, false, false, 0, 0, { "P1", "P1", "P2", "P2", "P3", "P3" } },
        { "two copies, reversed", 2, false, true, 0, 0, { "P3", "P3", "P2", "P2", "P1", "P1" } },
        { "two copies, collated, reversed", 2, true, true, 0, 0,
            { "P3", "P2", "P1", "P3", "P2", "P1" } },
        { "two copies of pages 2 to 3", 2, false, false, 2, 3, { "P2", "P2", "P3", "P3" } },
        { "two copies of pages 2 to 3, reversed", 2, false, true, 2, 3,
            { "P3", "P3", "P2", "P2" } },
        { "two copies of pages 1 to 2, collated, reversed", 2, true, true, 1, 2,
            { "P2", "P1", "P2", "P1" } },
    };
    int n = 0;
    for (const FileChoice& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = tempPath(QString("labels%1.pdf").arg(++n));
        ScopedModalRun run(answer(c, path));
        main->PRINTJOBClick(main->findChild<QAction*>("PRINTJOB"));
        EXPECT_EQ(firstWordOfEachPage(path), c.pages);
        // The dialog keeps the copies asked for, for the next print.
        EXPECT_EQ(main->printCommands().printer().copyCount(), c.copies);
        EXPECT_FALSE(main->printCommands().isPrinting());
    }
    // No box but the one that says the machine has no printer, once for each print.
    for (const auto& box : prompt.boxes)
        EXPECT_EQ(box.text, "No printer is installed.\nYou can still print to a PDF file.");
    EXPECT_EQ(prompt.boxes.size(), std::size(cases));
}
}
