#pragma once

#include "spool.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QMainWindow;
class QPrintDialog;
class QPrinter;
class QWidget;
class TPrinterSetupDialog;

// The print and printer set-up commands of the main window. The printer behind the print dialog
// keeps the copy count and the collate choice from one print to the next; the dialog itself is
// made afresh for every print, so that it opens on the current printer in the template's
// orientation instead of on what it showed the first time.
class PrintCommands {
public:
    // The most pages one document may hold.
    static constexpr qint32 MAXPRINTPAGES = 65534;

    explicit PrintCommands(QMainWindow& window);
    ~PrintCommands();
    PrintCommands(const PrintCommands&) = delete;
    PrintCommands& operator=(const PrintCommands&) = delete;

    // File > "&Print..." (senderName "PRINTJOB") and Template > "&Print" ("PRINTTEMPLATE"); any
    // other name prints nothing.
    void PRINTJOBClick(const QString& senderName);
    void Setupprinter1Click();

    // A document is open: from its beginning to its end or abort.
    bool isPrinting() const;

    QPrinter& printer();
    // The print dialog of the latest job print (made when there was none).
    QPrintDialog& PrintDialog1();
    TPrinterSetupDialog& PrinterSetupDialog1();

    // The job options that the print dialog leaves in its printer for CUPS to carry out (pages per
    // sheet, a page list, odd or even pages, the printer's own settings), as names and values.
    static QStringList dialogOptions(const QPrinter& printer);
    // The pages (1-based) that the print dialog's choice asks for, once, in the order they are
    // printed: the page list of options, else fromPage to toPage; of those only the odd or the
    // even pages when asked; reversed when printer says so. Pages above maxPage are left out.
    static QList<qint32> chosenPages(const QPrinter& printer, const QStringList& options,
        qint32 fromPage, qint32 toPage, qint32 maxPage);
    // The job options of the dialog's choice that the queue carries out itself: the two-sided
    // choice of printer and the options but those that the program does itself (pages, their
    // order, copies, paper, orientation).
    static std::vector<std::pair<QByteArray, QByteArray>> queueOptions(
        const QPrinter& printer, const QStringList& options);

    // The message of error 10 for a job of pages pages.
    static QString tooManyPagesMessage(qint32 pages);
    // The progress text while page (1-based) of pages is drawn.
    static QString progressText(qint32 page, qint32 pages);

private:
    class Busy;
    // Replaces the print dialog by a new one over printer(), which starts from the printer's state.
    void freshPrintDialog();
    // The document's target from the print dialog's choice (a queue or a file); false with the
    // reason when it names neither. A queue of a scheduler found silent gets that as its failure.
    bool chosenTarget(PrintTarget& target, QString& reason, bool silent) const;
    void showProgress(qint32 page, qint32 pages);

    QMainWindow& m_window;
    std::unique_ptr<QPrinter> m_printer;
    QPrintDialog* m_printDialog = nullptr;
    TPrinterSetupDialog* m_setupDialog = nullptr;
    QLabel* m_progress = nullptr;
    PrintDocument* m_document = nullptr; // the open document, while printing
};
