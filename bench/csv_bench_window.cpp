// The whole open and Process in Fieldsmith's main window, on the offscreen platform: one command
// per run, so the process's peak memory is that command's.
//   csv_bench_window FILE open        the open command, until the grid is drawn
//   csv_bench_window FILE process     open, then Process with every field ticked, until drawn
//   csv_bench_window FILE plain       open, then the same text put in with setPlainText
//   csv_bench_window FILE save OUT    open, Process, then Save txt file to OUT (which must not
//   exist)
//   csv_bench_window FILE edit OUT    open, Process, one key typed at the end of the memo (the
//   first edit, which hands the text to the editor), then Save txt file to OUT
// Prints the seconds of the timed command and the process's peak resident memory in MB, then the
// resident memory before the command and its peak during it, in MB. The edit mode prints one such
// line for the key and one for the Save.

#include "conversion.h"
#include "csvtablemodel.h"
#include "filedialogs.h"
#include "formmain.h"
#include "formselectfields.h"
#include "labelmemo.h"
#include "memotextwriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace {

class ChosenFile : public FileDialogs {
public:
    ChosenFile(QString path, QString savePath)
        : m_path(std::move(path))
        , m_savePath(std::move(savePath))
    {
    }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override
    {
        return m_path;
    }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override
    {
        return m_savePath;
    }

private:
    QString m_path;
    QString m_savePath;
};

double peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// One line of /proc/self/status, in MB.
double statusMegabytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return double(line.mid(qsizetype(std::strlen(key)))
                              .trimmed()
                              .split(' ')
                              .first()
                              .toLongLong())
                / 1024.0;
    return -1;
}

// The peak resident memory from here on is the command's own (Linux 4.0 and later).
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void sendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &release);
}

// Runs command and waits until the window has handled everything it caused and drawn itself.
double timed(QWidget& window, const std::function<void()>& command)
{
    QElapsedTimer timer;
    timer.start();
    command();
    QCoreApplication::processEvents();
    window.repaint();
    QCoreApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e9;
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE open|process|plain|save OUT|edit OUT\n", argv[0]);
        return 2;
    }
    const char* mode = argv[2];
    ChosenFile dialogs(
        QString::fromLocal8Bit(argv[1]), argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
    TFormMain window;
    window.setFileDialogs(&dialogs);
    window.show();
    QCoreApplication::processEvents();

    double before = 0;
    double seconds = 0;
    const auto measured = [&](const std::function<void()>& command) {
        before = statusMegabytes("VmRSS:");
        resetPeak();
        seconds = timed(window, command);
    };
    // The seconds and peak of the last command, the lines or paragraphs the memo holds, and the
    // memory before the command and at its peak.
    const auto report = [&] {
        std::printf("%.3f %.0f %d %.0f %.0f\n", seconds, peakMegabytes(),
            int(window.MemoTxt->isEditing()          ? window.MemoTxt->editor()->blockCount()
                    : window.MemoTxt->view()->text() ? window.MemoTxt->view()->text()->lineCount()
                                                     : 0),
            before, statusMegabytes("VmHWM:"));
    };
    measured([&] { window.ButtonOpenCsv->click(); });
    if (window.csvPath().isEmpty()) {
        std::fprintf(stderr, "the file did not open\n");
        return 1;
    }
    if (std::strcmp(mode, "process") == 0) {
        seconds = timed(window, [&] { window.ButtonProcess->click(); });
    } else if (std::strcmp(mode, "edit") == 0) {
        window.ButtonProcess->click();
        QCoreApplication::processEvents();
        QWidget* view = window.MemoTxt->view();
        sendKey(view, Qt::Key_End, Qt::ControlModifier, QString());
        measured([&] { sendKey(view, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")); });
        if (!window.MemoTxt->isEditing()) {
            std::fprintf(stderr, "the key did not edit the memo\n");
            return 1;
        }
        report();
        measured([&] { window.ButtonSave->click(); });
        if (argc < 4 || !QFile::exists(QString::fromLocal8Bit(argv[3]))) {
            std::fprintf(stderr, "the text was not saved\n");
            return 1;
        }
    } else if (std::strcmp(mode, "save") == 0) {
        window.ButtonProcess->click();
        seconds = timed(window, [&] { window.ButtonSave->click(); });
    } else if (std::strcmp(mode, "plain") == 0) {
        seconds = timed(window, [&] {
            window.MemoTxt->setPlainText(buildLabelText(window.model().table(),
                window.shownColumnOrder(), window.FormSelectFields->groupKeys()));
        });
    }
    report();
    return 0;
}
