#pragma once

#include "spool.h"

#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QPrintDialog;
class QPrinter;
class QWidget;
class TFormMAIN;
class TPrinterSetupDialog;

// The print and printer set-up commands of the main window, with the dialogs they keep for the
// window's life: the print dialog's printer holds the queue, the copy count and the collate choice
// from one print to the next.
class PrintCommands {
public:
    // The most pages one document may hold.
    static constexpr qint32 MAXPRINTPAGES = 65534;

    explicit PrintCommands(TFormMAIN& window);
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
    QPrintDialog& PrintDialog1();
    TPrinterSetupDialog& PrinterSetupDialog1();

    // The message of error 10 for a job of pages pages.
    static QString tooManyPagesMessage(qint32 pages);
    // The progress text while page (1-based) of pages is drawn.
    static QString progressText(qint32 page, qint32 pages);

private:
    class Busy;
    // The document's target from the print dialog's choice (a queue or a file); false with the
    // reason when it names neither.
    bool chosenTarget(PrintTarget& target, QString& reason) const;
    void showProgress(qint32 page, qint32 pages);

    TFormMAIN& m_window;
    std::unique_ptr<QPrinter> m_printer;
    QPrintDialog* m_printDialog = nullptr;
    TPrinterSetupDialog* m_setupDialog = nullptr;
    QLabel* m_progress = nullptr;
    PrintDocument* m_document = nullptr; // the open document, while printing
};
