#pragma once

#include "labeltext.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QHash>

#include <memory>

class QTextLayout;

class LabelMemo;

// The memo's view of a LabelText: draws only the lines in sight, scrolls, selects with the mouse
// and the keys as a text box does, and copies. Any key or command that would change the text hands
// the text to the memo's editor first.
class LabelTextView : public QAbstractScrollArea {
public:
    explicit LabelTextView(LabelMemo* memo);

    void setText(std::shared_ptr<const LabelText> text);
    const LabelText* text() const { return m_text.get(); }
    // A place in the text: line and character within it, both from 0.
    struct Place {
        qsizetype line = 0;
        qsizetype column = 0;
        auto operator<=>(const Place&) const = default;
    };
    Place cursor() const { return m_cursor; }
    Place anchor() const { return m_anchor; }
    void setSelection(Place anchor, Place cursor);
    QString selectedText() const;
    void selectAll();
    void copy() const;
    // The first line in sight.
    qsizetype firstVisibleLine() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString lineText(qsizetype line) const;
    QTextLayout& layoutOf(qsizetype line) const;
    Place placeAt(const QPoint& point) const;
    void moveCursor(Place to, bool keepAnchor);
    void ensureVisible(Place place);
    void updateScrollBars();
    int lineHeight() const;
    int visibleLines() const;

    LabelMemo* m_memo;
    std::shared_ptr<const LabelText> m_text;
    Place m_cursor;
    Place m_anchor;
    bool m_selecting = false;
    bool m_caretShown = false;
    int m_widest = 0;
    QBasicTimer m_blink;
    mutable QHash<qsizetype, std::shared_ptr<QTextLayout>> m_layouts;
};
