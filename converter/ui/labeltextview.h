#pragma once

#include "labeltext.h"

#include <QAbstractScrollArea>
#include <QPoint>

#include <memory>

class LabelMemo;
class QMenu;
class QPlainTextEdit;

// The memo's view of a LabelText: draws only the lines in sight, scrolls, selects with the mouse
// and the keys, and copies. Any key or command that would change the text hands the text to the
// memo's editor first.
//
// Moving and selecting are the editor's own: the view keeps a small editor of its own, never shown,
// that holds only the lines in sight and a few pages either side (one paragraph a line, as a plain
// text editor holds them), lays them out and takes every move and selection key and mouse event;
// the view draws what that editor shows. So a character is never split, Up and Down keep the x the
// editor keeps, and each line has the editor's direction, height, word steps and clicks.
class LabelTextView : public QAbstractScrollArea {
public:
    explicit LabelTextView(LabelMemo* memo);
    ~LabelTextView() override;

    void setText(std::shared_ptr<const LabelText> text);
    const LabelText* text() const { return m_text.get(); }
    // A place in the text: line and character (UTF-16 unit) within it, both from 0.
    struct Place {
        qsizetype line = 0;
        qsizetype column = 0;
        auto operator<=>(const Place&) const = default;
    };
    Place cursor() const { return m_cursor; }
    Place anchor() const { return m_anchor; }
    // The x in pixels that Up and Down keep, as the editor's cursor keeps it; -1 when none is kept.
    qreal verticalMovementX() const { return m_x; }
    void setSelection(Place anchor, Place cursor);
    QString selectedText() const;
    void selectAll();
    void copy() const;
    // The menu of the right button, as the editor's: its actions carry the editor's names
    // ("edit-copy"...). The caller shows it and owns it.
    QMenu* createStandardContextMenu();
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
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Ends the window editor's part in a drag over the view.
    void leaveWindowDrag();
    // Passes a change of focus on to the window editor, which draws the cursor and selection.
    void passFocus(const QFocusEvent* event);
    qsizetype lineCount() const;
    QString lineText(qsizetype line) const;
    int lineHeight() const;
    int visibleLines() const;
    void updateScrollBars();
    // Puts into the window editor the lines around top and line needed (the cursor's when
    // negative), the view's cursor, selection and scroll position; top is the first line in sight.
    void prepareWindow(qsizetype top, qsizetype needed = -1);
    // The window editor takes the key; the view takes what it did.
    void sendToWindow(QKeyEvent* event);
    void fillWindow(qsizetype first, qsizetype end);
    // The first line in sight to take for a move from top, the cursor no further than a few pages
    // from it.
    qsizetype nearTop(qsizetype top) const;
    // Takes the window editor's cursor, selection and scroll position back into the view.
    void takeFromWindow();
    int windowPosition(Place place) const;
    Place placeOf(int position) const;
    void forwardMouse(QMouseEvent* event);
    // Hands the text to the memo's editor and sends it the mouse event.
    void handOverMouse(QMouseEvent* event);
    void passToEditor(QMouseEvent* event);
    bool insideSelection(const QPoint& point);

    LabelMemo* m_memo;
    std::shared_ptr<const LabelText> m_text;
    Place m_cursor;
    Place m_anchor;
    qreal m_x = -1;
    int m_widest = 0;
    // The window editor and the lines of the text it holds, [m_first, m_end).
    class WindowEditor;
    WindowEditor* m_window;
    qsizetype m_first = 0;
    qsizetype m_end = 0;
    bool m_filled = false;
    bool m_taking = false;
    // A press inside the selection: a drag of the selection, or a click once released.
    bool m_pressedInSelection = false;
    QPoint m_pressPoint;
    // A press handed over to the memo's editor: the rest of its moves and its release come here
    // still (the view keeps the mouse until the button goes up, hidden or not), and go on there.
    bool m_handedOver = false;
};
