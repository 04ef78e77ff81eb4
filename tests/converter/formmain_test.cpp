#include "aboutbox.h"
#include "bottombar.h"
#include "busywork.h"
#include "converterfixture.h"
#include "csvtablemodel.h"
#include "filedialogs.h"
#include "forminstructions.h"
#include "formmain.h"
#include "formselectfields.h"
#include "labelmemo.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <deque>

#include <sys/stat.h>

namespace {

// Answers the file dialogs from a script and records how each was started.
class ScriptedDialogs : public FileDialogs {
public:
    QString openFile(QWidget*, const QString& title, const QString& start, const QString&) override
    {
        openStarts.push_back(start);
        openTitle = title;
        return answer(opens);
    }
    QString saveFile(QWidget*, const QString& title, const QString& start, const QString&) override
    {
        saveStarts.push_back(start);
        saveTitle = title;
        return answer(saves);
    }

    std::deque<QString> opens, saves;
    QStringList openStarts, saveStarts;
    QString openTitle, saveTitle;
    // Called as each dialog closes, when set.
    std::function<void()> closed;

private:
    QString answer(std::deque<QString>& queue)
    {
        QString chosen = next(queue);
        if (closed)
            closed();
        return chosen;
    }
    static QString next(std::deque<QString>& queue)
    {
        if (queue.empty())
            return {};
        QString s = queue.front();
        queue.pop_front();
        return s;
    }
};

// Calls painted for each paint event of the widgets it is installed on.
class PaintWatch : public QObject {
public:
    std::function<void()> painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && painted)
            painted();
        return false;
    }
};

class MainWindow : public ConverterTest {
protected:
    void SetUp() override
    {
        ConverterTest::SetUp();
        window = std::make_unique<TFormMain>();
        window->setFileDialogs(&dialogs);
    }
    void TearDown() override
    {
        window.reset();
        ConverterTest::TearDown();
    }

    void open(const QString& path)
    {
        dialogs.opens.push_back(path);
        window->ButtonOpenCsv->click();
    }
    QStringList headers() const
    {
        QStringList names;
        for (int c = 0; c < window->model().columnCount(); ++c)
            names << window->model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return names;
    }
    QString memo() const { return window->MemoTxt->toPlainText(); }
    QHeaderView* columns() const { return window->StringGridCsv->horizontalHeader(); }

    ScriptedDialogs dialogs;
    std::unique_ptr<TFormMain> window;
};

TEST_F(MainWindow, StartState)
{
    EXPECT_EQ(window->windowTitle(), "Tovex Limited Fieldsmith");
    EXPECT_FALSE(window->StringGridCsv->isVisibleTo(window.get()));
    EXPECT_FALSE(window->ButtonSelectFields->isEnabled());
    EXPECT_FALSE(window->ButtonProcess->isEnabled());
    EXPECT_TRUE(window->ButtonSave->isEnabled());
    EXPECT_TRUE(window->ButtonOpenCsv->isEnabled());
    EXPECT_EQ(memo(), "");
    EXPECT_EQ(window->StatusText->text(), "");
    EXPECT_TRUE(columns()->sectionsMovable());
    EXPECT_FALSE(window->StringGridCsv->isSortingEnabled());
}

TEST_F(MainWindow, OpenFillsGridStatusAndSelection)
{
    const QString path = writeFile("club.csv", "Name,City\r\nBob,Leeds\r\nAnn,York\r\n");
    open(path);
    EXPECT_EQ(dialogs.openTitle, "Open comma separated data file");
    EXPECT_EQ(dialogs.openStarts, QStringList { programFolder() });
    EXPECT_TRUE(window->StringGridCsv->isVisibleTo(window.get()));
    EXPECT_EQ(window->StatusText->text(), path);
    EXPECT_EQ(window->csvPath(), path);
    EXPECT_TRUE(window->ButtonSelectFields->isEnabled());
    EXPECT_TRUE(window->ButtonProcess->isEnabled());
    EXPECT_EQ(headers(), (QStringList { "Name", "City" }));
    EXPECT_EQ(window->model().rowCount(), 2);
    EXPECT_EQ(window->model().data(window->model().index(1, 1), Qt::DisplayRole), "York");
    EXPECT_NE(window->FormSelectFields->findChild<QLineEdit*>("EditCity"), nullptr);
    // The next open starts where the last file was chosen.
    dialogs.opens.push_back({});
    window->ButtonOpenCsv->click();
    EXPECT_EQ(dialogs.openStarts.last(), path);
    EXPECT_EQ(window->StatusText->text(), path) << "a cancelled dialog changes nothing";
}

TEST_F(MainWindow, OptionFileIsReadOnEveryOpen)
{
    const QString path = writeFile("a.csv", "Mr;Smith,J\n");
    writeOptions("[Options]\r\nDelimiter=;\r\nHeaderToAdd=Title;Name\r\n");
    open(path);
    EXPECT_EQ(headers(), (QStringList { "Title", "Name" }));
    EXPECT_EQ(window->model().data(window->model().index(0, 1), Qt::DisplayRole), "Smith,J");
    writeOptions("[Options]\r\nHeaderToAdd=Title,Name\r\n");
    open(path);
    EXPECT_EQ(window->model().data(window->model().index(0, 0), Qt::DisplayRole), "Mr;Smith");
}

TEST_F(MainWindow, OpenThatStopsSaysWhyAndLeavesGridHiddenAndBlank)
{
    struct Case {
        QByteArray options;
        QByteArray bytes;
        QString message; // %1: the file
    };
    const QString empty = "The file %1 is empty: there is nothing to convert.";
    const QString noNames = "The first line of %1 names no fields. The file should start with a "
                            "header line that names them, such as Title,Name,Address,Zip.";
    const Case cases[] = {
        { {}, {}, empty },
        { {}, "Name,City\r\n",
            "The file %1 holds only its header line and no records: there is nothing to "
            "convert." },
        { {}, "\nx\n", noNames },
        { {}, ",,\nx\n", noNames },
        { "[Options]\nHeaderToAdd=Name,City\n", {}, empty },
        { "[Options]\nHeaderToAdd=,,\n", "x\n",
            "The header line of the option file (HeaderToAdd) names no fields, so %1 cannot be "
            "read." },
    };
    open(writeFile("a.csv", "Name,City\nBob,Leeds\n"));
    for (const Case& c : cases) {
        writeOptions(c.options);
        const QString path = writeFile("stop.csv", c.bytes);
        prompt.boxes.clear();
        open(path);
        ASSERT_EQ(prompt.boxes.size(), 1u) << c.bytes.toStdString();
        EXPECT_EQ(prompt.boxes[0].kind, Prompt::Kind::Warning);
        EXPECT_EQ(prompt.boxes[0].text, c.message.arg(path));
        EXPECT_FALSE(window->StringGridCsv->isVisibleTo(window.get()));
        EXPECT_EQ(window->StatusText->text(), "");
        EXPECT_EQ(window->csvPath(), "");
        // The buttons stay as the last open left them; the grid keeps its size, blank, and the
        // selection matches it: none of the last file's fields is left to select.
        EXPECT_TRUE(window->ButtonProcess->isEnabled());
        EXPECT_TRUE(window->FormSelectFields->findChildren<QCheckBox*>().isEmpty());
        EXPECT_TRUE(window->FormSelectFields->findChildren<QLineEdit*>().isEmpty());
        EXPECT_EQ(headers(), (QStringList { "", "" }));
        EXPECT_EQ(window->model().rowCount(), 1);
        // Process gives what the grid holds: nothing.
        window->ButtonProcess->click();
        EXPECT_EQ(memo(), "");
    }
}

// A processed and edited memo, then an open that stops: the stop says why, the memo keeps its text,
// edits included, and "Save txt file" proposes and writes it under the name of the file processed
// last, never under the name of the file that failed to open; twice, and so for every stop. A
// Process of the grid that the stop left blank empties the memo, and there is then nothing to save.
TEST_F(MainWindow, StoppedOpenKeepsEditedMemoAndSavesUnderProcessedName)
{
    const QString club = writeFile("club.csv", "Name,Town\nBob,Leeds\n");
    const QString other = writeFile("other.csv", "Name\nAnn\n");
    const QString clubTxt = tempPath("club.txt");
    const QString fifo = tempPath("fifo.csv");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    struct Stop {
        QString path;
        Prompt::Kind kind;
    };
    const Stop stops[] = {
        { writeFile("header.csv", "Name,Town\n"), Prompt::Kind::Warning },
        { writeFile("empty.csv", {}), Prompt::Kind::Warning },
        { fifo, Prompt::Kind::Error },
        { tempPath("gone.csv"), Prompt::Kind::Error },
        { temp.path(), Prompt::Kind::Error },
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.path.toStdString());
        open(club);
        window->ButtonProcess->click();
        QTest::keyClicks(window->MemoTxt, "typed ");
        const QString edited = memo();
        ASSERT_EQ(edited, "typed Bob\nLeeds\n\n");
        // A file that opens but is not processed gives the memo no text of its own.
        open(other);

        prompt.boxes.clear();
        open(stop.path);
        ASSERT_EQ(prompt.boxes.size(), 1u);
        EXPECT_EQ(prompt.boxes[0].kind, stop.kind);
        EXPECT_TRUE(prompt.boxes[0].text.contains(QFileInfo(stop.path).absoluteFilePath()));
        EXPECT_EQ(window->StatusText->text(), "");
        EXPECT_EQ(memo(), edited);
        EXPECT_TRUE(window->MemoTxt->isEditing());

        for (int round = 0; round < 2; ++round) {
            QFile::remove(clubTxt);
            dialogs.saves.push_back(clubTxt);
            window->ButtonSave->click();
            EXPECT_EQ(dialogs.saveStarts.last(), clubTxt) << round;
            EXPECT_EQ(readFileBytes(clubTxt), "typed Bob\r\nLeeds\r\n\r\n") << round;
        }
        EXPECT_EQ(prompt.boxes.size(), 1u);

        window->ButtonProcess->click();
        EXPECT_EQ(memo(), "");
        const qsizetype dialogsRun = dialogs.saveStarts.size();
        dialogs.saves.push_back(clubTxt);
        window->ButtonSave->click();
        dialogs.saves.clear();
        EXPECT_EQ(dialogs.saveStarts.size(), dialogsRun);
        ASSERT_EQ(prompt.boxes.size(), 2u);
        EXPECT_EQ(prompt.boxes[1].kind, Prompt::Kind::Information);
        EXPECT_EQ(prompt.boxes[1].text,
            "There is no text to save: nothing was read from "
                + QFileInfo(stop.path).absoluteFilePath()
                + ".\nOpen a file with records and press Process first.");
        EXPECT_EQ(readFileBytes(clubTxt), "typed Bob\r\nLeeds\r\n\r\n");
    }
    // A file that reads is saved as before, under its own name.
    open(other);
    window->ButtonProcess->click();
    dialogs.saves.push_back(tempPath("other.txt"));
    window->ButtonSave->click();
    EXPECT_EQ(dialogs.saveStarts.last(), tempPath("other.txt"));
    EXPECT_EQ(readFileBytes(tempPath("other.txt")), "Ann\r\n\r\n");
}

// The delimiter is one character, also when it lies outside the Basic Multilingual Plane: U+1F600
// splits, while U+1F601, which shares its first UTF-16 unit, is text.
TEST_F(MainWindow, EmojiDelimiterSplits)
{
    writeOptions("[Options]\nDelimiter=\xF0\x9F\x98\x80\n");
    const QByteArray grin = "\xF0\x9F\x98\x80";
    const QByteArray beam = "\xF0\x9F\x98\x81";
    open(writeFile("emoji.csv",
        "Name" + grin + "Town" + grin + "\r\nBob" + beam + grin + "\"Leeds" + grin + "\"\r\n"));
    EXPECT_TRUE(prompt.boxes.empty());
    EXPECT_EQ(headers(), (QStringList { "Name", "Town" }));
    window->ButtonProcess->click();
    EXPECT_EQ(memo(), QString::fromUtf8("Bob" + beam + "\nLeeds" + grin + "\n\n"));
}

// An option file far beyond any real one is reported on every open and not read: the open goes
// on with the defaults, at once (a 2 GiB file once cost 11 to 27 s and 6 to 10 GB).
TEST_F(MainWindow, OptionFileOverTheLimitIsReportedAtOnce)
{
    writeOptions("[Options]\nDelimiter=;\nHeaderToAdd=X;Y\n");
    const QString options = programFolder() + "Fieldsmith.Ini";
    ASSERT_TRUE(QFile::resize(options, qint64(2) << 30)); // sparse: no disk taken
    const QString path = writeFile("a.csv", "A,B\na;b,c\n");
    const QString message = "The option file " + options
        + " is larger than 1 MiB, which no option file is, and is not read: the comma is the "
          "delimiter and no header line is added.";
    for (int round = 0; round < 2; ++round) {
        prompt.boxes.clear();
        QElapsedTimer timer;
        timer.start();
        open(path);
        EXPECT_LT(timer.elapsed(), 3000);
        ASSERT_EQ(prompt.boxes.size(), 1u);
        EXPECT_EQ(prompt.boxes[0].kind, Prompt::Kind::Warning);
        EXPECT_EQ(prompt.boxes[0].text, message);
        EXPECT_EQ(headers(), (QStringList { "A", "B" }));
        EXPECT_EQ(window->model().data(window->model().index(0, 1), Qt::DisplayRole), "c");
    }
    ASSERT_TRUE(QFile::resize(options, 1000));
    prompt.boxes.clear();
    open(path);
    EXPECT_TRUE(prompt.boxes.empty());
    EXPECT_EQ(headers(), (QStringList { "X", "Y" }));
}

TEST_F(MainWindow, UnreadableFileIsReported)
{
    open(writeFile("a.csv", "Name\nBob\n"));
    const QString missing = tempPath("gone.csv");
    open(missing);
    EXPECT_TRUE(window->FormSelectFields->findChildren<QCheckBox*>().isEmpty());
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].kind, Prompt::Kind::Error);
    EXPECT_EQ(prompt.boxes[0].text, "Cannot open file " + missing + ". No such file or directory");
    EXPECT_FALSE(window->StringGridCsv->isVisibleTo(window.get()));
    EXPECT_EQ(window->StatusText->text(), "");
    // A folder, or a FIFO that would block the read, is reported the same way.
    const QString fifo = tempPath("fifo.csv");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    open(fifo);
    open(temp.path());
    ASSERT_EQ(prompt.boxes.size(), 3u);
    EXPECT_EQ(prompt.boxes[1].text, "Cannot open file " + fifo + ". Not a regular file");
    EXPECT_EQ(prompt.boxes[2].text, "Cannot open file " + temp.path() + ". Not a regular file");
}

TEST_F(MainWindow, ProcessFollowsShownOrderAndNextOpenShowsFileOrder)
{
    const QString path = writeFile("a.csv", "A,B,C\na,b,c\nd,e,f\n");
    open(path);
    window->ButtonProcess->click();
    EXPECT_EQ(memo(), "a\nb\nc\n\nd\ne\nf\n\n");
    // Drag C to the front.
    columns()->moveSection(2, 0);
    EXPECT_EQ(window->shownColumnOrder(), (QList<int> { 2, 0, 1 }));
    window->ButtonProcess->click();
    EXPECT_EQ(memo(), "c\na\nb\n\nf\nd\ne\n\n");
    // Group A and C onto one line: C first, as shown.
    window->FormSelectFields->findChild<QLineEdit*>("EditA")->setText("3");
    window->ButtonProcess->click();
    EXPECT_EQ(memo(), "c a\nb\n\nf d\ne\n\n");
    // An edited cell is processed as edited.
    ASSERT_TRUE(const_cast<CsvTableModel&>(window->model())
                    .setData(window->model().index(0, 1), "B!", Qt::EditRole));
    window->ButtonProcess->click();
    EXPECT_EQ(memo(), "c a\nB!\n\nf d\ne\n\n");

    open(path);
    EXPECT_EQ(window->shownColumnOrder(), (QList<int> { 0, 1, 2 }));
    window->ButtonProcess->click();
    EXPECT_EQ(memo(), "a\nb\nc\n\nd\ne\nf\n\n");
}

TEST_F(MainWindow, AllOffProcessesToNothing)
{
    open(writeFile("a.csv", "A,B\na,b\n"));
    window->FormSelectFields->ButtonAllOffClick();
    window->ButtonProcess->click();
    EXPECT_EQ(memo(), "");
}

TEST_F(MainWindow, AWideHeaderOpensAndProcessesQuickly)
{
    // Every field of the header once made its two selection controls on open: a header of a
    // hundred thousand fields took over a minute. Distinct and equal names both.
    constexpr int fields = 10000;
    for (const bool equalNames : { false, true }) {
        QByteArray header, record;
        for (int c = 0; c < fields; ++c) {
            const QByteArray separator = c ? "," : "";
            header += separator + (equalNames ? QByteArray("Name") : "F" + QByteArray::number(c));
            record += separator + "v" + QByteArray::number(c);
        }
        const QString path = writeFile("wide.csv", header + "\r\n" + record + "\r\n");
        open(path);
        window->ButtonProcess->click();
        // The work is counted, not timed: the controls made (once one per field) and the cells
        // Process and the memo's first showing read.
        EXPECT_LT(window->FormSelectFields->findChildren<QLineEdit*>().size(), 1000) << equalNames;
        const LabelText* shown = window->MemoTxt->view()->text();
        ASSERT_TRUE(shown);
        EXPECT_LE(shown->table().cellReads(), 2 * fields) << equalNames;
        ASSERT_EQ(window->model().columnCount(), fields);
        const QString last = window->model().table().names().last();
        EXPECT_EQ(
            last, equalNames ? QString("Name%1").arg(fields) : QString("F%1").arg(fields - 1));
        const QString text = memo();
        EXPECT_TRUE(text.startsWith("v0\nv1\n")) << equalNames;
        EXPECT_TRUE(text.endsWith(QString("\nv%1\n\n").arg(fields - 1))) << equalNames;
        EXPECT_EQ(text.count(u'\n'), fields + 1);
    }
}

TEST_F(MainWindow, SaveProposesNameAppendsTxtAndAsks)
{
    const QString csv = writeFile("club.csv", "Name,Town\nBob,Leeds\n");
    open(csv);
    window->ButtonProcess->click();
    const QString out = tempPath("out");

    dialogs.saves.push_back(out);
    window->ButtonSave->click();
    EXPECT_EQ(dialogs.saveTitle, "Save address text file");
    EXPECT_EQ(dialogs.saveStarts.last(), tempPath("club.txt"));
    EXPECT_EQ(readFileBytes(out + ".txt"), "Bob\r\nLeeds\r\n\r\n");
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_TRUE(prompt.boxes.empty());

    // out.txt exists now: appending ".txt" asks first; No writes nothing.
    window->MemoTxt->setPlainText("edited by hand");
    prompt.answers.push_back(Prompt::Button::No);
    dialogs.saves.push_back(out);
    window->ButtonSave->click();
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].kind, Prompt::Kind::Confirmation);
    EXPECT_EQ(prompt.boxes[0].text, "out.txt already exists.\nDo you want to replace it?");
    EXPECT_EQ(prompt.boxes[0].buttons, int(Prompt::Button::Yes) | int(Prompt::Button::No));
    EXPECT_EQ(readFileBytes(out + ".txt"), "Bob\r\nLeeds\r\n\r\n");
    prompt.answers.push_back(Prompt::Button::Yes);
    dialogs.saves.push_back(out);
    window->ButtonSave->click();
    EXPECT_EQ(readFileBytes(out + ".txt"), "edited by hand");

    // A name with an extension is taken as it is, without a question of ours.
    dialogs.saves.push_back(tempPath("out.dat"));
    window->ButtonSave->click();
    EXPECT_EQ(readFileBytes(tempPath("out.dat")), "edited by hand");
    EXPECT_EQ(prompt.boxes.size(), 2u);

    // Cancelled: nothing written.
    window->ButtonSave->click();
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files),
        (QStringList { "club.csv", "out.dat", "out.txt" }));
}

TEST_F(MainWindow, SaveBeforeAnyOpenStartsInTheProgramFolder)
{
    dialogs.saves.push_back(programFolder() + "empty.txt");
    window->ButtonSave->click();
    EXPECT_EQ(dialogs.saveStarts, QStringList { programFolder() });
    EXPECT_TRUE(QFile::exists(programFolder() + "empty.txt"));
    EXPECT_EQ(readFileBytes(programFolder() + "empty.txt"), QByteArray());
    // The dialog keeps its last name while no file is open; the folder is set only once.
    window->ButtonSave->click();
    EXPECT_EQ(dialogs.saveStarts.last(), programFolder() + "empty.txt");
    const QString listTxt = writeFile("list.txt", "Name\nBob\n");
    open(listTxt);
    window->ButtonSave->click();
    EXPECT_EQ(dialogs.saveStarts.last(), programFolder() + "list.txt");
}

TEST_F(MainWindow, SaveFailureIsReportedAndMemoKept)
{
    window->MemoTxt->setPlainText("text");
    const QString nowhere = tempPath("missing/out.txt");
    dialogs.saves.push_back(nowhere);
    window->ButtonSave->click();
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].kind, Prompt::Kind::Error);
    EXPECT_TRUE(prompt.boxes[0].text.startsWith("Cannot create file \"" + nowhere + "\""));
    EXPECT_EQ(memo(), "text");
}

// Long work shows the busy cursor for its length and, for open, Process and Save, the share done
// in the status bar, rising to 100%; both go when it ends and the path of the open file shows
// again. Twice, with Save from the view and from the editor; the delay before they show is nothing.
TEST_F(MainWindow, LongWorkShowsShareDoneAndBusyCursor)
{
    QByteArray csv = "Name,Town\n";
    for (int r = 0; r < 100000; ++r)
        csv += "Name " + QByteArray::number(r) + ",Town " + QByteArray::number(r) + "\n";
    const QString path = writeFile("big.csv", csv);
    const QString out = tempPath("big.txt");
    struct Step {
        QString message;
        bool busy;
    };
    std::vector<Step> steps;
    QObject::connect(window->statusBar(), &QStatusBar::messageChanged, window.get(),
        [&steps](const QString& message) {
            const QCursor* cursor = QApplication::overrideCursor();
            steps.push_back({ message, cursor && cursor->shape() == Qt::WaitCursor });
        });
    const auto shown = [&](const std::function<void()>& command, const QString& caption) {
        steps.clear();
        command();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << caption.toStdString();
        ASSERT_GE(steps.size(), 3u) << caption.toStdString();
        int last = -1;
        for (size_t i = 0; i + 1 < steps.size(); ++i) {
            const Step& step = steps[i];
            ASSERT_TRUE(step.message.startsWith(caption + " ")) << step.message.toStdString();
            ASSERT_TRUE(step.message.endsWith('%')) << step.message.toStdString();
            const int percent = step.message.sliced(caption.size() + 1).chopped(1).toInt();
            EXPECT_GT(percent, last) << step.message.toStdString();
            last = percent;
            EXPECT_TRUE(step.busy) << step.message.toStdString();
        }
        EXPECT_EQ(steps.back().message, "") << caption.toStdString();
        EXPECT_GE(last, 90) << caption.toStdString();
    };
    const auto save = [&] {
        QFile::remove(out);
        shown(
            [&] {
                dialogs.saves.push_back(out);
                window->ButtonSave->click();
            },
            "Saving " + out);
    };
    // A command on the whole text, by key or from the right-click menu (clicked, or chosen by its
    // underlined letter): what it puts on the clipboard is put there under the busy cursor.
    enum class By { Key, MenuClick, MenuLetter };
    struct Command {
        By by;
        Qt::Key key; // with Ctrl; for MenuLetter, the letter alone
        const char* action; // the menu's action
    };
    const auto run = [&](QAbstractScrollArea* area, Command command) {
        if (command.by == By::Key) {
            QTest::keyClick(area, command.key, Qt::ControlModifier);
            return;
        }
        // The menu is chosen from at once when it pops up and leaves, or from inside its loop
        // should it run one: a menu shown modally never hangs the test.
        bool chosen = false;
        const auto choose = [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            auto* action
                = menu ? menu->findChild<QAction*>(QLatin1String(command.action)) : nullptr;
            if (!action) {
                if (menu)
                    menu->close();
                return;
            }
            EXPECT_TRUE(action->isEnabled()) << command.action;
            if (command.by == By::MenuClick)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            else
                QTest::keyClick(menu, command.key);
            chosen = true;
        };
        QTimer modal;
        modal.setSingleShot(true);
        QObject::connect(&modal, &QTimer::timeout, choose);
        modal.start(0);
        const QPoint at(10, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, area->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(area->viewport(), &event);
        modal.stop();
        if (!chosen)
            choose();
        EXPECT_TRUE(chosen) << command.action;
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << command.action;
    };
    // Shown, so that it is drawn as on screen: where a menu lay, the memo is drawn again once the
    // menu is gone and before the long copy.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    PaintWatch painter;
    for (QWidget* viewport :
        { window->MemoTxt->view()->viewport(), window->MemoTxt->editor()->viewport() })
        viewport->installEventFilter(&painter);
    const auto copies = [&](QAbstractScrollArea* area, Command selectAll, Command copy,
                            qsizetype size, const char* row) {
        run(area, selectAll);
        bool busyWhenCopied = false;
        bool drawnAfterMenu = false;
        qsizetype copied = -1;
        const QMetaObject::Connection watch = QObject::connect(
            QApplication::clipboard(), &QClipboard::dataChanged, window.get(), [&] {
                const QCursor* cursor = QApplication::overrideCursor();
                busyWhenCopied = cursor && cursor->shape() == Qt::WaitCursor;
                copied = QApplication::clipboard()->text().size();
            });
        painter.painted = [&] {
            if (!QApplication::activePopupWidget() && copied < 0)
                drawnAfterMenu = true;
        };
        run(area, copy);
        painter.painted = nullptr;
        QObject::disconnect(watch);
        EXPECT_EQ(copied, size) << row;
        EXPECT_TRUE(busyWhenCopied) << row;
        EXPECT_TRUE(drawnAfterMenu || copy.by == By::Key) << row;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << row;
    };
    const Command selectAllByKey { By::Key, Qt::Key_A, "select-all" };
    const Command selectAllByMenu { By::MenuClick, Qt::Key_A, "select-all" };
    const int delay = BusyWork::setDelay(0);
    for (int round = 0; round < 2; ++round) {
        shown([&] { open(path); }, "Opening " + path);
        EXPECT_EQ(window->StatusText->text(), path);
        EXPECT_TRUE(window->StatusText->isVisible() || !window->isVisible());
        shown([&] { window->ButtonProcess->click(); }, "Processing");
        save();
        const QByteArray saved = readFileBytes(out);
        EXPECT_TRUE(saved.endsWith("Name 99999\r\nTown 99999\r\n\r\n"));
        const qsizetype size = window->MemoTxt->toPlainText().size();
        LabelTextView* view = window->MemoTxt->view();
        copies(view, selectAllByKey, { By::Key, Qt::Key_C, "edit-copy" }, size, "view, key");
        copies(
            view, selectAllByMenu, { By::MenuClick, Qt::Key_C, "edit-copy" }, size, "view, menu");
        view->setSelection({}, {});
        ASSERT_FALSE(window->MemoTxt->isEditing());
        // The first edit hands the text over with the busy cursor, and gives it back.
        QTest::keyClick(window->MemoTxt->view(), Qt::Key_X);
        ASSERT_TRUE(window->MemoTxt->isEditing());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        QPlainTextEdit* editor = window->MemoTxt->editor();
        copies(
            editor, selectAllByKey, { By::Key, Qt::Key_C, "edit-copy" }, size + 1, "editor, key");
        copies(editor, selectAllByMenu, { By::MenuClick, Qt::Key_C, "edit-copy" }, size + 1,
            "editor, menu");
        editor->moveCursor(QTextCursor::Start);
        save();
        EXPECT_EQ(readFileBytes(out), "x" + saved);
        copies(editor, selectAllByMenu, { By::MenuLetter, Qt::Key_T, "edit-cut" }, size + 1,
            "editor, menu's letter");
        EXPECT_TRUE(window->MemoTxt->isEmpty());
    }
    BusyWork::setDelay(delay);
    EXPECT_TRUE(prompt.boxes.empty());
}

// No event is handled while a command works, so the window is drawn at once where its dialog lay,
// the memo's text (an opaque child, which a repaint of the window alone leaves out) included:
// after the dialog closed and before the grid or the file is there, also when the work is too short
// to show the busy cursor.
TEST_F(MainWindow, WindowIsDrawnWholeAsWorkStartsAfterItsDialog)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QString path = writeFile("a.csv", "Name,Town\nAnn,Leeds\nBob,York\n");
    const QString out = tempPath("a.txt");
    PaintWatch painter;
    for (QWidget* viewport :
        { window->MemoTxt->view()->viewport(), window->MemoTxt->editor()->viewport() })
        viewport->installEventFilter(&painter);
    bool dialogClosed = false;
    bool paintedBeforeWork = false;
    int round = 0;
    bool read = false;
    QObject::connect(&window->model(), &QAbstractItemModel::modelAboutToBeReset, window.get(),
        [&read] { read = true; });
    dialogs.closed = [&] { dialogClosed = true; };
    const auto drawnAfterDialog = [&](const std::function<bool()>& workDone,
                                      const std::function<void()>& command, const char* row) {
        QCoreApplication::processEvents(); // nothing left from before to paint
        dialogClosed = paintedBeforeWork = false;
        painter.painted = [&] {
            if (dialogClosed && !workDone())
                paintedBeforeWork = true;
        };
        command();
        painter.painted = nullptr;
        EXPECT_TRUE(dialogClosed) << row;
        EXPECT_TRUE(paintedBeforeWork) << row << ", round " << round;
    };
    for (round = 0; round < 2; ++round) {
        read = false;
        drawnAfterDialog([&] { return read; }, [&] { open(path); }, "open");
        ASSERT_TRUE(read);
        ASSERT_EQ(window->model().rowCount(), 2);
        window->ButtonProcess->click();
        if (round == 1)
            window->MemoTxt->setPlainText("edited");
        QFile::remove(out);
        drawnAfterDialog([&] { return QFileInfo::exists(out); },
            [&] {
                dialogs.saves.push_back(out);
                window->ButtonSave->click();
            },
            "save");
        ASSERT_TRUE(QFileInfo::exists(out));
    }
    EXPECT_TRUE(prompt.boxes.empty());
}

// Runs command, which shows dialog modally, and closes the dialog from inside its loop. True when
// the dialog was shown modally.
bool shownModally(QDialog* dialog, const std::function<void()>& command)
{
    bool modal = false;
    QTimer::singleShot(0, dialog, [&] {
        modal = dialog->isVisible() && dialog->isModal();
        dialog->accept();
    });
    command();
    return modal;
}

TEST_F(MainWindow, PictureAndAboutButtonShowTheSameAboutBox)
{
    TFormABOUT* about = window->FormABOUT;
    EXPECT_EQ(about->program(), Program::Fieldsmith);
    EXPECT_FALSE(about->isVisible());
    EXPECT_TRUE(shownModally(about, [&] { window->ButtonAbout->click(); }));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    EXPECT_TRUE(shownModally(about, [&] {
        QCoreApplication::sendEvent(window->Image1, &press);
        QCoreApplication::sendEvent(window->Image1, &release);
    }));
    EXPECT_EQ(window->findChildren<TFormABOUT*>().size(), 1);
    EXPECT_EQ(window->Image1->size(), QSize(32, 32));
}

TEST_F(MainWindow, SelectFieldsIsModal)
{
    open(writeFile("a.csv", "A,B\na,b\n"));
    window->FormSelectFields->findChild<QLineEdit*>("EditB")->setText("x");
    EXPECT_TRUE(
        shownModally(window->FormSelectFields, [&] { window->ButtonSelectFields->click(); }));
    EXPECT_EQ(window->FormSelectFields->findChild<QLineEdit*>("EditB")->text(), "0");
}

TEST_F(MainWindow, InstructionsWindowIsOneAndWrapsWhenShown)
{
    TFormInstructions* form = window->FormInstructions;
    EXPECT_EQ(form->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    window->ButtonInstructions->click();
    window->ButtonInstructions->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(window->findChildren<TFormInstructions*>().size(), 1);
    EXPECT_EQ(form->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    const QStringList lines = form->Memo1->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines[0], "Very brief instructions for Fieldsmith.");
    EXPECT_EQ(lines[18],
        "Now run Vintor and select your new txt file as your data file and "
        "hey-presto it's done.");
    EXPECT_TRUE(lines[20].contains('@'));
    EXPECT_EQ(form->ButtonOK->x(), (form->PanelBottomBar->width() - 75) / 2);
    form->ButtonOK->click();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainWindow, ClosingAsksNothing)
{
    window->show();
    window->MemoTxt->setPlainText("unsaved");
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompt.boxes.empty());
}

}

namespace {

// What Process shows, the window shows in its memo: the memo's own picture and the window's picture
// of the memo are one, before and after the first edit, for every Process.
TEST_F(MainWindow, TheWindowShowsTheMemosText)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    open(writeFile("a.csv", "A,B\nJohn Smith,Leeds\nMary,York\n"));
    LabelMemo* memo = window->MemoTxt;
    const auto inTheWindow = [&] {
        return window->grab()
            .toImage()
            .copy(QRect(memo->mapTo(window.get(), QPoint()), memo->size()))
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto own = [&] { return memo->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    for (int round = 0; round < 2; ++round) {
        window->ButtonProcess->click();
        ASSERT_FALSE(memo->isEditing());
        // Some of it is text: dark on the light ground.
        const QImage shown = own();
        int dark = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                dark += qGray(shown.pixel(x, y)) < 100;
        EXPECT_GT(dark, 30) << "round " << round;
        EXPECT_EQ(inTheWindow(), shown)
            << "round " << round << ": the processed text does not show";
        QTest::keyClick(memo->view(), Qt::Key_End);
        QTest::keyClicks(memo->view(), "!");
        ASSERT_TRUE(memo->isEditing());
        EXPECT_EQ(inTheWindow(), own()) << "round " << round;
    }
}

}
