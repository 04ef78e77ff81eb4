#pragma once

#include "programversion.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// What differs between the two programs' About boxes. Places are pixels within the box.
struct AboutTexts {
    QString caption;
    QString name; // Label2
    int nameLeft = 0;
    int nameWidth = 0;
    QString subtitle; // LabelLINE1
    int subtitleLeft = 0;
    int subtitleWidth = 0;
    QString mailAddress; // EditEMAIL
    int mailLeft = 0;
    int mailWidth = 0;
};
AboutTexts aboutTexts(Program program);

// The hidden quotation: four upper-case lines in double quotation marks, then the attribution
// indented by ten blanks (a value of the build).
QString hiddenQuotation();

// The last letter keys typed into the About box, at most 20. Typing the trigger word "MAPLE"
// empties it and reports the word once.
class KeyBuffer {
public:
    static constexpr int maxLength = 20;

    // Takes one key press (a Qt key code). A key whose code, read as a character and upper-cased,
    // is a letter from A to Z is kept as that character; other keys are not kept and do not
    // break a word. True when the buffer then holds the trigger word, which empties it.
    bool press(int key);
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// The About box of both programs (329 by 403 pixels, always on top). Vintor also shows it at its
// start as the splash window; its TimerCLOSE, running from the box's creation, reports through
// the close timer handler, and the splash handshake (SplashHandshake) closes the splash once the
// main window's timer has fired too. Showing starts the 600 ms blink of the corner pictures and
// hiding stops it. The box sees every key press before its controls do: the hidden quotation.
class TFormABOUT : public QDialog {
    Q_OBJECT
public:
    explicit TFormABOUT(Program program, QWidget* parent = nullptr);

    Program program() const { return m_program; }
    const QString& keyBuffer() const { return m_keys.text(); }
    // Runs once TimerCLOSE has fired and switched itself off. Without a handler (the converter)
    // the timer does nothing else.
    void setCloseTimerHandler(std::function<void()> handler)
    {
        m_closeHandler = std::move(handler);
    }

    void TimerPICSTimer();
    void FormKeyDown(int key);
    void ButtonOKClick();
    void EditEMAILClick();
    void EditWEBClick();
    void TimerCLOSETimer();

    // The controls, as the box's layout names them.
    QFrame* Panel1;
    QLabel *Image1, *Image2, *Image3, *Image4, *ImageMAIN;
    QLabel *LabelNOTICE, *Label2, *LabelVERSION, *LabelLINE1, *LabelLINE2;
    QLineEdit *EditEMAIL, *EditWEB;
    QPushButton* ButtonOK;
    QTimer *TimerPICS, *TimerCLOSE;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormHide();

    Program m_program;
    KeyBuffer m_keys;
    bool m_image1Tag = false;
    std::function<void()> m_closeHandler;
};

// The labelling program's splash handshake: the splash is hidden when the later of two timers
// has fired, the About box's TimerCLOSE (2000 ms from its creation) and the main window's own
// (500 ms). Both report here, in either order; once both have, the About box is hidden and
// finished runs, exactly once (the main window then enables Help > About).
class SplashHandshake {
public:
    SplashHandshake(TFormABOUT& about, std::function<void()> finished);
    ~SplashHandshake();
    SplashHandshake(const SplashHandshake&) = delete;
    SplashHandshake& operator=(const SplashHandshake&) = delete;

    // The main window's splash timer has fired.
    void mainTimerFired();
    bool done() const { return m_done; }

private:
    void finishWhenBothFired();

    QPointer<TFormABOUT> m_about;
    std::function<void()> m_finished;
    bool m_aboutFired = false;
    bool m_mainFired = false;
    bool m_done = false;
};
