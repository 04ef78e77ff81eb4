#include "busywork.h"

#include <QApplication>
#include <QStatusBar>

namespace {

BusyWork* innermost = nullptr;
int delayMs = 500;

}

BusyWork::BusyWork(QStatusBar* bar, QString caption)
    : m_bar(bar)
    , m_caption(std::move(caption))
    , m_outer(innermost)
{
    m_timer.start();
    innermost = this;
}

BusyWork::~BusyWork()
{
    innermost = m_outer;
    if (m_cursorSet)
        QApplication::restoreOverrideCursor();
    if (m_bar && m_shownPercent >= 0)
        m_bar->clearMessage();
}

void BusyWork::progress(qint64 done, qint64 total)
{
    if (m_timer.elapsed() < delayMs)
        return;
    showBusy();
    if (!m_bar || m_caption.isEmpty() || total <= 0)
        return;
    const int percent = int(qBound<qint64>(0, done, total) * 100 / total);
    if (percent == m_shownPercent)
        return;
    m_shownPercent = percent;
    m_bar->showMessage(QStringLiteral("%1 %2%").arg(m_caption).arg(percent));
    // Drawn at once: handling events here would let a click start another command.
    m_bar->repaint();
}

void BusyWork::showBusy()
{
    if (m_cursorSet)
        return;
    m_cursorSet = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Once, so that what a closed dialog covered is not left as it was while the work goes on.
    if (m_bar)
        m_bar->window()->repaint();
}

void BusyWork::longStepAhead()
{
    if (innermost)
        innermost->showBusy();
}

void BusyWork::tick()
{
    if (innermost)
        innermost->progress(0, 0);
}

int BusyWork::setDelay(int milliseconds)
{
    const int old = delayMs;
    delayMs = milliseconds;
    return old;
}
