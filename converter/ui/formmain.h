#pragma once

#include "labelmemo.h"

#include <QMainWindow>

class CsvTableModel;
class FileDialogs;
class QLabel;
class QPushButton;
class QSplitter;
class QTableView;
class TFormABOUT;
class TFormInstructions;
class TFormSelectFields;

// A picture that answers a click.
class ClickableImage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QPixmap picture;
signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The converter's main window: the buttons along the top, the grid of the open CSV file on the
// left, the output text on the right and the open file's path in the status bar.
class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);
    ~TFormMain() override;

    void ButtonOpenCsvClick();
    void ButtonSelectFieldsClick();
    void ButtonProcessClick();
    void ButtonSaveClick();
    void ButtonAboutClick();
    void ButtonInstructionsClick();

    // The dialogs that choose files (not owned); the real ones unless a test sets its own.
    void setFileDialogs(FileDialogs* dialogs);
    // Full path of the file the grid shows; empty when none.
    QString csvPath() const { return m_csvPath; }
    const CsvTableModel& model() const { return *m_model; }
    // The grid's columns as shown, left to right (logical column numbers).
    QList<int> shownColumnOrder() const;

    QWidget* PanelTopBar;
    QPushButton* ButtonOpenCsv;
    QPushButton* ButtonSelectFields;
    QPushButton* ButtonProcess;
    QPushButton* ButtonSave;
    QPushButton* ButtonAbout;
    QPushButton* ButtonInstructions;
    ClickableImage* Image1;
    QWidget* PanelCsvGrid;
    QTableView* StringGridCsv;
    QSplitter* Splitter1;
    LabelMemo* MemoTxt;
    QLabel* StatusText;
    TFormSelectFields* FormSelectFields;
    TFormInstructions* FormInstructions;
    TFormABOUT* FormABOUT;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setStatusPath(const QString& path);
    // Puts the columns back into file order after the user dragged them.
    void showColumnsInFileOrder();

    CsvTableModel* m_model;
    FileDialogs* m_dialogs;
    QString m_csvPath;
    QString m_stoppedPath; // the file of the last open when it stopped; empty after one that read
    QString m_processedPath; // the file whose grid the memo's text was made from; empty if none
    QString m_openStart; // folder, then the last chosen file
    QString m_saveFolder; // set once per run
    QString m_saveName; // the save dialog's last file name
};
