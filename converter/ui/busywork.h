#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QStatusBar;
class QWidget;

// Work that holds the main thread: once it has taken longer than the delay (half a second), the
// busy cursor shows until it ends, and, where a status bar and a caption are given, the share done
// shows there as "<caption> 42%". No event is handled meanwhile, so no click or key can start
// another command in between, nor is the window drawn again where a dialog or menu lay just before:
// so it is drawn whole, at once, as a command starts and as the busy cursor shows. The innermost
// one is at hand to code that is given none (tick()). Made and ended on the main thread only.
class BusyWork {
public:
    // Work of a command: the window is that of the status bar.
    BusyWork(QStatusBar* bar, QString caption);
    // Work with no share to show, in window (none: nothing is drawn).
    explicit BusyWork(QWidget* window = nullptr);
    ~BusyWork();
    BusyWork(const BusyWork&) = delete;
    BusyWork& operator=(const BusyWork&) = delete;

    // done out of total; a total of 0 or less tells no share, only that work goes on.
    void progress(qint64 done, qint64 total);
    // progress of the innermost work under way, without a share; nothing when there is none.
    static void tick();
    // The innermost work is about to take one long step that cannot tell how far it is: the busy
    // cursor shows at once.
    static void longStepAhead();
    // How long work runs before it shows; tests set 0. Gives the old delay.
    static int setDelay(int milliseconds);
    // Draws the whole of window at once, without handling any event.
    static void redraw(QWidget* window);

private:
    void showBusy();

    QPointer<QWidget> m_window;
    QPointer<QStatusBar> m_bar;
    QString m_caption;
    QElapsedTimer m_timer;
    BusyWork* m_outer;
    int m_shownPercent = -1;
    bool m_cursorSet = false;
};
