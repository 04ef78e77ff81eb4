#pragma once

#include "drawcontext.h"
#include "units.h"

#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The program-wide current printer. Qt keeps none, yet the print command, the printer set-up and
// the calibration must all mean the same printer, since its name is the key under which its
// calibration is stored: the CUPS queue chosen last in the print or the set-up dialog, else the
// system's default queue, else none (an empty name).
QString currentPrinterName();
// Makes queue the current printer; an empty name goes back to the system's default queue.
void setCurrentPrinterName(const QString& queue);
// A queue was chosen: the current printer's name needs no word with the scheduler.
bool currentPrinterChosen();
// The orientation the next document is printed in. The print commands set it from the template
// before each dialog; the set-up dialog lets the user change it.
QPageLayout::Orientation currentPrinterOrientation();
void setCurrentPrinterOrientation(QPageLayout::Orientation orientation);

// What the scheduler (the one CUPS_SERVER names, when set) has: its queues and the default queue
// (the user's own choice in LPDEST, PRINTER or lpoptions first). Each talk with it is held to a
// short time limit (scheduler.h): a scheduler that takes the connection and then does not answer
// gives silent, and no queues, instead of freezing the window. No scheduler at all gives no
// queues, as on a machine without printers.
struct PrinterList {
    bool silent = false;
    QStringList names;
    QString defaultName;
};
PrinterList listPrinters();
// Whether the scheduler answers listPrinters(); when it does not, says "The print system does not
// answer." to the user first.
bool schedulerAnswers();
// The queues and the default queue of listPrinters(), each on its own (empty when the scheduler
// does not answer). The default queue is asked without serving the window's events meanwhile.
QStringList availablePrinterNames();
QString defaultPrinterName();

// The scheduler's name for a queue in IPP requests (ipp://localhost/printers/NAME).
QByteArray printerUri(const QString& queue);

// Where a document goes and in what form.
struct PrintTarget {
    // The CUPS queue; empty when the document goes to a file only.
    QString queue;
    // "Print to file": the PDF is written here and nothing goes to a queue. Empty for the queue.
    QString outputFile;
    // Paper, orientation and printable area; the drawing origin is the printable area's top left.
    QPageLayout layout;
    // Device pixels per inch, the same both ways.
    qint32 resolution = 600;
    // Copies the queue makes of the document (the program's own collated copies are not counted
    // here), and whether the queue collates them.
    qint32 copies = 1;
    bool collate = false;
    // Further job options that the queue carries out itself (two-sided printing, pages per sheet,
    // the printer's own settings), as CUPS option names and values.
    std::vector<std::pair<QByteArray, QByteArray>> jobOptions;
    // The job's name in the queue.
    QString title;
    // Why nothing can be printed to the target, found out while making it (a scheduler that does
    // not answer); empty when printing may go ahead. The spool's document fails with it.
    QString failure;
};

// The target for printing a paper of paperWidth x paperHeight micrometres in the orientation on the
// queue: its resolution and printable area come from the queue's page layout for that paper. An
// empty queue means the current printer; with no printer at all the target has no queue, 600 dpi
// and no unprintable margins, as for a file. A scheduler that does not answer leaves the target
// so, with its failure set.
PrintTarget printerTarget(const QString& queue, Micrometre paperWidth, Micrometre paperHeight,
    QPageLayout::Orientation orientation);
// The target on queue whose scheduler does not answer: nothing of the queue is asked, and the
// target holds the failure.
PrintTarget unansweredPrinterTarget(const QString& queue, Micrometre paperWidth,
    Micrometre paperHeight, QPageLayout::Orientation orientation);
// The target for a PDF file of that paper: 600 dpi, the whole paper printable.
PrintTarget fileTarget(const QString& path, Micrometre paperWidth, Micrometre paperHeight,
    QPageLayout::Orientation orientation);

// The engine's view of a target, without a canvas: the queue's name (the calibration key; empty for
// a file, which is never calibrated), the resolution, and the offsets of the printable area from
// the paper's edges in device pixels.
PrinterDescription describeTarget(const PrintTarget& target);

// The description of the current printer for the paper of the current job's template in the
// current orientation (what SETUPPRINTERPAGE needs); empty name and zero resolution without a job.
PrinterDescription currentPrinterDescription();
