/*
 * Keeps a white RGB32 bitmap, repaints only each damaged rectangle from the same spot in it, and
 * hands a released button and its widget position to onMouseUp.
 */
#include "paperimage.h"

#include <QMouseEvent>
#include <QPainter>

PaperImage::PaperImage(QSize size, QWidget* parent)
    : QWidget(parent)
{
    if (!size.isEmpty())
        m_bitmap = QImage(size, QImage::Format_RGB32);
    if (!m_bitmap.isNull())
        m_bitmap.fill(Qt::white);
    // expandedTo clamps a negative side to zero, so (-5, 40) gives a fixed size of (0, 40).
    setFixedSize(size.expandedTo(QSize(0, 0)));
}

void PaperImage::paintEvent(QPaintEvent* event)
{
    if (m_bitmap.isNull())
        return;
    QPainter painter(this);
    const QRect r = event->rect();
    painter.drawImage(r.topLeft(), m_bitmap, r);
}

void PaperImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (onMouseUp)
        onMouseUp(event->button(), event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
}
