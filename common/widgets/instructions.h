#pragma once

#include <QString>
#include <QWidget>

class BottomBar;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;

// The rich-text instructions file of the labelling program.
inline constexpr const char* instructionsFileName = "Vintor02Instructions.rtf";
// Files larger than this are no instructions and are not read.
inline constexpr qint64 maxInstructionsFileSize = 16 * 1024 * 1024;

// The rich-text instructions window (449 by 429 pixels at left 381, top 113): the viewer above a
// bottom bar with a centred Close button. Created once, shown without waiting.
class TFormRTFHelp : public QWidget {
    Q_OBJECT
public:
    explicit TFormRTFHelp(QWidget* parent = nullptr);

    // Loads the rich-text file into RichEdit1. A file that cannot be read, is too large or is no
    // rich text is reported in an error box (through the prompt) and gives false.
    bool loadFile(const QString& path);

    void PanelBottomBarResize();
    void ButtonCloseClick();

    QTextBrowser* RichEdit1;
    BottomBar* PanelBottomBar;
    QPushButton* ButtonClose;
};

// The labelling program's built-in instructions: its lines, paragraph by paragraph.
QString builtInInstructions();

// The built-in instructions window (caption "FormHELP", 409 by 410 pixels), a read-only memo that
// wraps its lines once shown. In the labelling program it takes part in the form base's
// placement like its other windows.
class TFormHELP : public QWidget {
    Q_OBJECT
public:
    explicit TFormHELP(QWidget* parent = nullptr);

    void FormShow();

    QPlainTextEdit* Memo1;

protected:
    void showEvent(QShowEvent* event) override;
};

// The instructions file: in programFolder (the per-user program folder) when it is there, else
// beside the executable in executableFolder; empty when it is in neither.
QString findInstructionsFile(const QString& programFolder, const QString& executableFolder);

enum class InstructionsShown { RichText, BuiltIn, Failed };

// Help > Instructions: when the instructions file is found, it is loaded again (at every use) into
// rtfWindow, which is then shown; otherwise builtInWindow is shown. Neither window waits. Failed
// when the file is there but could not be loaded (reported in an error box); nothing is shown.
InstructionsShown showInstructions(const QString& programFolder, TFormRTFHelp& rtfWindow,
    QWidget& builtInWindow, const QString& executableFolder);
// The same, with the running program's own folder as executableFolder.
InstructionsShown showInstructions(
    const QString& programFolder, TFormRTFHelp& rtfWindow, QWidget& builtInWindow);
