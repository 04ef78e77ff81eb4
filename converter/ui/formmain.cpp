#include "formmain.h"

#include "aboutbox.h"
#include "busywork.h"
#include "conversion.h"
#include "csvtablemodel.h"
#include "filedialogs.h"
#include "forminstructions.h"
#include "formselectfields.h"
#include "labelmemo.h"
#include "memotextwriter.h"
#include "optionfile.h"
#include "prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

#include <new>

namespace {

const QString openTitle = QStringLiteral("Open comma separated data file");
const QString openFilter = QStringLiteral("Comma separated (*.csv);;Text (*.txt);;All files (*)");
const QString saveTitle = QStringLiteral("Save address text file");
const QString saveFilter = QStringLiteral("Text file (*.txt);;All files (*)");

// The program's picture: a small sheet of labels.
QPixmap programPicture()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(40, 40, 40));
    painter.setBrush(Qt::white);
    painter.drawRect(4, 1, 23, 29);
    painter.setBrush(QColor(250, 214, 120));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            painter.drawRect(7 + column * 10, 4 + row * 9, 7, 6);
    return pixmap;
}

// Why an open gave no grid, in words for the user. headerAdded: the option file gave the header.
QString openStopMessage(
    CsvOpenResult read, const QString& path, bool headerAdded, const QString& reason)
{
    switch (read) {
    case CsvOpenResult::Ok:
        break;
    case CsvOpenResult::StopNoLines:
        return QStringLiteral("The file %1 is empty: there is nothing to convert.").arg(path);
    case CsvOpenResult::StopEmptyHeader:
        if (headerAdded)
            return QStringLiteral("The header line of the option file (HeaderToAdd) names no "
                                  "fields, so %1 cannot be read.")
                .arg(path);
        return QStringLiteral("The first line of %1 names no fields. The file should start with a "
                              "header line that names them, such as Title,Name,Address,Zip.")
            .arg(path);
    case CsvOpenResult::StopNoRecords:
        if (headerAdded)
            return QStringLiteral("The file %1 is empty: there is nothing to convert.").arg(path);
        return QStringLiteral("The file %1 holds only its header line and no records: there is "
                              "nothing to convert.")
            .arg(path);
    case CsvOpenResult::CannotOpen:
        return reason.isEmpty() ? QStringLiteral("Cannot open file %1").arg(path)
                                : QStringLiteral("Cannot open file %1. %2").arg(path, reason);
    }
    return {};
}

}

void ClickableImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}

void ClickableImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

TFormMain::TFormMain(QWidget* parent)
    : QMainWindow(parent)
    , m_model(new CsvTableModel(this))
    , m_dialogs(&standardFileDialogs())
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Tovex Limited Fieldsmith"));
    resize(729, 480);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PanelTopBar = new QWidget(central);
    PanelTopBar->setObjectName(QStringLiteral("PanelTopBar"));
    PanelTopBar->setFixedHeight(41);
    PanelTopBar->installEventFilter(this);
    // The design's buttons are 75 pixels wide, 80 apart from left 8; one whose caption needs more
    // room in the desktop's font grows, and the buttons after it move along by as much.
    int nextLeft = 8;
    auto button = [this, &nextLeft](const char* name, const QString& text) {
        auto* b = new QPushButton(text, PanelTopBar);
        b->setObjectName(QLatin1String(name));
        const int width = std::max(75, b->sizeHint().width());
        b->setGeometry(nextLeft, 8, width, 25);
        nextLeft += width + 5;
        return b;
    };
    ButtonOpenCsv = button("ButtonOpenCsv", QStringLiteral("Open csv file"));
    ButtonSelectFields = button("ButtonSelectFields", QStringLiteral("Select fields"));
    ButtonProcess = button("ButtonProcess", QStringLiteral("Process"));
    ButtonSave = button("ButtonSave", QStringLiteral("Save txt file"));
    ButtonAbout = button("ButtonAbout", QStringLiteral("About"));
    ButtonInstructions = button("ButtonInstructions", QStringLiteral("Instructions"));
    if (nextLeft > 684)
        resize(nextLeft + 45, 480); // keeps the picture at the right clear of the buttons
    ButtonSelectFields->setEnabled(false);
    ButtonProcess->setEnabled(false);
    Image1 = new ClickableImage(PanelTopBar);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->picture = programPicture();
    Image1->setGeometry(684, 5, 32, 32);
    layout->addWidget(PanelTopBar);

    Splitter1 = new QSplitter(Qt::Horizontal, central);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(4);
    Splitter1->setChildrenCollapsible(false);
    PanelCsvGrid = new QWidget(Splitter1);
    PanelCsvGrid->setObjectName(QStringLiteral("PanelCsvGrid"));
    auto* gridLayout = new QVBoxLayout(PanelCsvGrid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    StringGridCsv = new QTableView(PanelCsvGrid);
    StringGridCsv->setObjectName(QStringLiteral("StringGridCsv"));
    StringGridCsv->setModel(m_model);
    StringGridCsv->setSortingEnabled(false);
    StringGridCsv->setShowGrid(true);
    StringGridCsv->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGridCsv->setEditTriggers(QAbstractItemView::DoubleClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    StringGridCsv->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QHeaderView* columns = StringGridCsv->horizontalHeader();
    columns->setSectionsMovable(true);
    columns->setDefaultSectionSize(100);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setHighlightSections(false);
    QHeaderView* rows = StringGridCsv->verticalHeader();
    // Records keep the file's order: rows have no header to drag them by, and a fixed height keeps
    // a file of hundreds of thousands of rows from being measured row by row.
    rows->setVisible(false);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(17);
    rows->setMinimumSectionSize(1);
    StringGridCsv->hide();
    gridLayout->addWidget(StringGridCsv);
    MemoTxt = new LabelMemo(Splitter1);
    MemoTxt->setObjectName(QStringLiteral("MemoTxt"));
    Splitter1->addWidget(PanelCsvGrid);
    Splitter1->addWidget(MemoTxt);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({ 529, 729 - 529 - 4 });
    layout->addWidget(Splitter1, 1);
    setCentralWidget(central);

    StatusText = new QLabel(this);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(true);
    statusBar()->addWidget(StatusText, 1);

    FormSelectFields = new TFormSelectFields(this);
    FormInstructions = new TFormInstructions(this);
    FormABOUT = new TFormABOUT(Program::Fieldsmith, this);

    connect(ButtonOpenCsv, &QPushButton::clicked, this, &TFormMain::ButtonOpenCsvClick);
    connect(ButtonSelectFields, &QPushButton::clicked, this, &TFormMain::ButtonSelectFieldsClick);
    connect(ButtonProcess, &QPushButton::clicked, this, &TFormMain::ButtonProcessClick);
    connect(ButtonSave, &QPushButton::clicked, this, &TFormMain::ButtonSaveClick);
    connect(ButtonAbout, &QPushButton::clicked, this, &TFormMain::ButtonAboutClick);
    connect(Image1, &ClickableImage::clicked, this, &TFormMain::ButtonAboutClick);
    connect(ButtonInstructions, &QPushButton::clicked, this, &TFormMain::ButtonInstructionsClick);
}

TFormMain::~TFormMain() = default;

void TFormMain::setFileDialogs(FileDialogs* dialogs)
{
    m_dialogs = dialogs ? dialogs : &standardFileDialogs();
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    // The picture keeps its distance from the right edge, as its anchors say.
    if (watched == PanelTopBar && event->type() == QEvent::Resize)
        Image1->move(PanelTopBar->width() - (729 - 684), 5);
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain::setStatusPath(const QString& path)
{
    m_csvPath = path;
    StatusText->setText(path);
}

QList<int> TFormMain::shownColumnOrder() const
{
    const QHeaderView* header = StringGridCsv->horizontalHeader();
    QList<int> order;
    order.reserve(header->count());
    for (int visual = 0; visual < header->count(); ++visual)
        order.append(header->logicalIndex(visual));
    return order;
}

void TFormMain::showColumnsInFileOrder()
{
    QHeaderView* header = StringGridCsv->horizontalHeader();
    for (int logical = 0; logical < header->count(); ++logical) {
        const int visual = header->visualIndex(logical);
        if (visual != logical)
            header->moveSection(visual, logical);
    }
}

void TFormMain::ButtonOpenCsvClick()
{
    if (m_openStart.isEmpty())
        m_openStart = fieldsmithProgramFolder();
    const QString path = m_dialogs->openFile(this, openTitle, m_openStart, openFilter);
    if (path.isEmpty())
        return;
    m_openStart = path;
    setStatusPath(QString());
    StringGridCsv->hide();
    m_model->blank();
    // The selection always matches the grid: an open that stops leaves both empty.
    FormSelectFields->ClearFieldControls();

    const QString optionPath = optionFilePath();
    bool optionsTooLarge = false;
    const FieldsmithOptions options = readOptionFile(optionPath, &optionsTooLarge);
    if (optionsTooLarge)
        prompt().ask(Prompt::Kind::Warning,
            QStringLiteral("The option file %1 is larger than %2 MiB, which no option file is, "
                           "and is not read: the comma is the delimiter and no header line is "
                           "added.")
                .arg(optionPath)
                .arg(maxOptionFileBytes >> 20),
            int(Prompt::Button::Ok));
    const QString absolute = QFileInfo(path).absoluteFilePath();
    CsvTable table;
    QString reason;
    CsvOpenResult read = CsvOpenResult::CannotOpen;
    bool noMemory = false;
    {
        BusyWork busy(statusBar(), QStringLiteral("Opening %1").arg(absolute));
        // Reading the file's bytes, before any share can be told, takes a while of its own.
        if (QFileInfo(path).size() >= (qint64(64) << 20))
            BusyWork::longStepAhead();
        try {
            read = openCsvFile(path, options, table, &reason,
                [&busy](qint64 done, qint64 total) { busy.progress(done, total); });
            if (read == CsvOpenResult::Ok) {
                FormSelectFields->AddFieldControls(table.names());
                m_model->replace(std::move(table));
            }
        } catch (const std::bad_alloc&) {
            noMemory = true;
            table = CsvTable();
            m_model->blank();
            FormSelectFields->ClearFieldControls();
        }
    }
    if (read != CsvOpenResult::Ok || noMemory) {
        // The memo keeps its text, the user's edits included: it is still the output of the file
        // processed last, and "Save txt file" proposes that file's name.
        m_stoppedPath = absolute;
        if (noMemory) {
            prompt().error(QStringLiteral("There is not enough memory to read %1.").arg(absolute));
            return;
        }
        const QString why = openStopMessage(read, absolute, !options.headerToAdd.isEmpty(), reason);
        if (read == CsvOpenResult::CannotOpen)
            prompt().error(why);
        else
            prompt().ask(Prompt::Kind::Warning, why, int(Prompt::Button::Ok));
        return;
    }
    m_stoppedPath.clear();
    showColumnsInFileOrder();
    StringGridCsv->scrollToTop();
    StringGridCsv->show();
    setStatusPath(absolute);
    ButtonSelectFields->setEnabled(true);
    ButtonProcess->setEnabled(true);
}

void TFormMain::ButtonSelectFieldsClick() { FormSelectFields->exec(); }

void TFormMain::ButtonProcessClick()
{
    // Settings are taken by column, not looked up by the header's text, so a grid left blank by a
    // stopped open still processes (to what it holds: nothing) instead of missing a control.
    // The memo keeps what makes the text, not the text: a copy of the table, which shares the cells
    // of the file, and the settings as they are now. That costs an index of a few bytes a record,
    // so it is made before the old text goes: should memory run short, the memo keeps its text.
    std::shared_ptr<const LabelText> text;
    {
        BusyWork busy(statusBar(), QStringLiteral("Processing"));
        try {
            text = std::make_shared<const LabelText>(m_model->table(), shownColumnOrder(),
                FormSelectFields->groupKeys(),
                [&busy](qint64 done, qint64 total) { busy.progress(done, total); });
        } catch (const std::bad_alloc&) {
            text.reset();
        }
    }
    if (!text) {
        prompt().error(QStringLiteral("There is not enough memory to process the file. The memo "
                                      "keeps the text it had."));
        return;
    }
    MemoTxt->clear();
    MemoTxt->showLabelText(std::move(text));
    m_processedPath = m_csvPath;
}

void TFormMain::ButtonSaveClick()
{
    // After an open that stopped, an empty memo is no output of any file: saving it would only
    // replace whatever file the dialog proposes with nothing.
    if (!m_stoppedPath.isEmpty() && MemoTxt->isEmpty()) {
        prompt().information(QStringLiteral("There is no text to save: nothing was read from %1.\n"
                                            "Open a file with records and press Process first.")
                                 .arg(m_stoppedPath));
        return;
    }
    // The file the grid shows; after an open that stopped, none is shown and the memo's text is
    // that of the file processed last, never of the file that failed to open.
    const QString source = m_csvPath.isEmpty() ? m_processedPath : m_csvPath;
    if (m_saveFolder.isEmpty()) {
        m_saveFolder
            = source.isEmpty() ? fieldsmithProgramFolder() : QFileInfo(source).absolutePath();
    }
    const QString proposed = proposedSaveName(source);
    if (!proposed.isEmpty())
        m_saveName = proposed;
    const QString start
        = m_saveName.isEmpty() ? m_saveFolder : QDir(m_saveFolder).filePath(m_saveName);
    const QString chosen = m_dialogs->saveFile(this, saveTitle, start, saveFilter);
    if (chosen.isEmpty())
        return;
    m_saveName = chosen;
    const QString path = withTextExtension(chosen);
    if (path != chosen && QFileInfo::exists(path)) {
        const QString question = QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                     .arg(QFileInfo(path).fileName());
        if (prompt().ask(Prompt::Kind::Confirmation, question,
                int(Prompt::Button::Yes) | int(Prompt::Button::No))
            != Prompt::Button::Yes)
            return;
    }
    QString failure;
    {
        BusyWork busy(statusBar(), QStringLiteral("Saving %1").arg(path));
        failure = MemoTxt->saveTo(
            path, [&busy](qint64 done, qint64 total) { busy.progress(done, total); });
    }
    if (!failure.isEmpty())
        prompt().error(failure);
}

void TFormMain::ButtonAboutClick() { FormABOUT->exec(); }

void TFormMain::ButtonInstructionsClick()
{
    FormInstructions->show();
    FormInstructions->raise();
    FormInstructions->activateWindow();
}
