// The whole open and Process in Fieldsmith's main window, on the offscreen platform: one command
// per run, so the process's peak memory is that command's.
//   csv_bench_window FILE open        the open command, until the grid is drawn
//   csv_bench_window FILE process     open, then Process with every field ticked, until drawn
//   csv_bench_window FILE plain       open, then the same text put in with setPlainText
//   csv_bench_window FILE save OUT    open, Process, then Save txt file to OUT (which must not
//   exist)
// Prints the seconds of the timed command and the process's peak resident memory in MB.

#include "conversion.h"
#include "csvtablemodel.h"
#include "filedialogs.h"
#include "formmain.h"
#include "formselectfields.h"
#include "labelmemo.h"
#include "memotextwriter.h"

#include <QApplication>
#include <QElapsedTimer>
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
        std::fprintf(stderr, "usage: %s FILE open|process|plain\n", argv[0]);
        return 2;
    }
    const char* mode = argv[2];
    ChosenFile dialogs(
        QString::fromLocal8Bit(argv[1]), argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
    TFormMain window;
    window.setFileDialogs(&dialogs);
    window.show();
    QCoreApplication::processEvents();

    double seconds = timed(window, [&] { window.ButtonOpenCsv->click(); });
    if (window.csvPath().isEmpty()) {
        std::fprintf(stderr, "the file did not open\n");
        return 1;
    }
    if (std::strcmp(mode, "process") == 0) {
        seconds = timed(window, [&] { window.ButtonProcess->click(); });
    } else if (std::strcmp(mode, "save") == 0) {
        window.ButtonProcess->click();
        seconds = timed(window, [&] { window.ButtonSave->click(); });
    } else if (std::strcmp(mode, "plain") == 0) {
        seconds = timed(window, [&] {
            window.MemoTxt->setPlainText(buildLabelText(window.model().table(),
                window.shownColumnOrder(), window.FormSelectFields->groupKeys()));
        });
    }
    std::printf("%.3f %.0f %d\n", seconds, peakMegabytes(),
        int(window.MemoTxt->isEditing()          ? window.MemoTxt->editor()->blockCount()
                : window.MemoTxt->view()->text() ? window.MemoTxt->view()->text()->lineCount()
                                                 : 0));
    return 0;
}
