#include "busywork.h"

#include <QApplication>
#include <QStatusBar>

namespace {

BusyWork* innermost = nullptr;
int delayMs = 500;

}

BusyWork::BusyWork(QStatusBar* bar, QString caption)
    : BusyWork(bar ? bar->window() : nullptr)
{
    m_bar = bar;
    m_caption = std::move(caption);
    redraw(m_window);
}

BusyWork::BusyWork(QWidget* window)
    : m_window(window)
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
    redraw(m_window);
}

void BusyWork::redraw(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    // A repaint of the window alone would leave out its opaque children (the memo's text, the
    // grid): Qt keeps their picture and does not draw them again unless they changed, but the
    // screen lost it where a dialog or menu lay until the window takes its expose events, which
    // work that holds the main thread never lets it.
    for (QWidget* child : window->findChildren<QWidget*>())
        if (child->isVisible() && child->window() == window)
            child->update();
    window->repaint();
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
