#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

// The preview image: shows its bitmap at the bitmap's own size, one pixel for one pixel, and
// reports a released mouse button with the position in bitmap pixels.
class PaperImage : public QWidget {
    Q_OBJECT
public:
    PaperImage(QSize size, QWidget* parent);

    // The bitmap the preview draws on; null when its size is empty or it could not be allocated.
    QImage& bitmap() { return m_bitmap; }
    std::function<void(Qt::MouseButton, QPoint)> onMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_bitmap;
};
