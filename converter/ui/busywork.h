#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QStatusBar;

// Work that holds the main thread: once it has taken longer than the delay (half a second), the
// busy cursor shows until it ends, and, where a status bar and a caption are given, the share done
// shows there as "<caption> 42%". Only the status bar is drawn meanwhile, so no click or key can
// start another command in between. The innermost one is at hand to code that is given none
// (tick()). Made and ended on the main thread only.
class BusyWork {
public:
    explicit BusyWork(QStatusBar* bar = nullptr, QString caption = QString());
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

private:
    void showBusy();

    QPointer<QStatusBar> m_bar;
    QString m_caption;
    QElapsedTimer m_timer;
    BusyWork* m_outer;
    int m_shownPercent = -1;
    bool m_cursorSet = false;
};
