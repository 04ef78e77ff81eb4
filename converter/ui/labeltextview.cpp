#include "labeltextview.h"
#include "labelmemo.h"
#include "memotextwriter.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <climits>

// The window editor, which takes a drag passing over the view straight from it: sent as an event,
// a drag that it refuses would go on to its parent, the view, and back again.
class LabelTextView::WindowEditor : public QPlainTextEdit {
public:
    using QPlainTextEdit::dragEnterEvent;
    using QPlainTextEdit::dragLeaveEvent;
    using QPlainTextEdit::dragMoveEvent;
    using QPlainTextEdit::QPlainTextEdit;
};

namespace {

constexpr int textMargin = 4; // the editor's document margin

// Keys that change the text, as the editor takes them.
bool isEdit(QKeyEvent* event)
{
    for (const auto key :
        { QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Delete, QKeySequence::Backspace,
            QKeySequence::DeleteEndOfWord, QKeySequence::DeleteStartOfWord,
            QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine,
            QKeySequence::InsertParagraphSeparator, QKeySequence::InsertLineSeparator })
        if (event->matches(key))
            return true;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        return true;
    default:
        break;
    }
    const QString text = event->text();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool control = (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier);
    return !text.isEmpty() && text[0].isPrint() && !control;
}

// Keys that move the cursor within the lines near it: the window editor takes them as they are.
bool isNearMove(QKeyEvent* event)
{
    for (const auto key : { QKeySequence::MoveToNextChar, QKeySequence::MoveToPreviousChar,
             QKeySequence::SelectNextChar, QKeySequence::SelectPreviousChar,
             QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,
             QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord,
             QKeySequence::MoveToNextLine, QKeySequence::MoveToPreviousLine,
             QKeySequence::SelectNextLine, QKeySequence::SelectPreviousLine,
             QKeySequence::MoveToNextPage, QKeySequence::MoveToPreviousPage,
             QKeySequence::SelectNextPage, QKeySequence::SelectPreviousPage,
             QKeySequence::MoveToStartOfLine, QKeySequence::MoveToEndOfLine,
             QKeySequence::SelectStartOfLine, QKeySequence::SelectEndOfLine,
             QKeySequence::MoveToStartOfBlock, QKeySequence::MoveToEndOfBlock,
             QKeySequence::SelectStartOfBlock, QKeySequence::SelectEndOfBlock })
        if (event->matches(key))
            return true;
    return false;
}

}

LabelTextView::LabelTextView(LabelMemo* memo)
    : QAbstractScrollArea(memo)
    , m_memo(memo)
    , m_window(new WindowEditor(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // The window editor lies under the viewport, the size of the view, so that it lays out, scrolls
    // and hit-tests exactly as the memo's editor in the same place; it never takes focus or a
    // click.
    m_window->setFocusPolicy(Qt::NoFocus);
    m_window->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_window->setAcceptDrops(false);
    m_window->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_window->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_window->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_window->lower();
    connect(m_window, &QPlainTextEdit::updateRequest, this, [this] {
        // The window editor's own blinking and scrolling while the mouse selects.
        if (!m_taking)
            takeFromWindow();
        viewport()->update();
    });
    updateScrollBars();
}

LabelTextView::~LabelTextView() = default;

void LabelTextView::setText(std::shared_ptr<const LabelText> text)
{
    m_text = std::move(text);
    m_cursor = m_anchor = Place();
    // As the editor's cursor over a text just put in: at the start, keeping the x 0.
    m_x = 0;
    m_widest = 0;
    m_filled = false;
    m_pressedInSelection = false;
    m_handedOver = false;
    // The old lines go at once, not at the next paint.
    m_taking = true;
    m_window->setPlainText(QString());
    m_taking = false;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
}

qsizetype LabelTextView::lineCount() const { return m_text ? m_text->lineCount() : 1; }

QString LabelTextView::lineText(qsizetype line) const
{
    return m_text ? m_text->line(line) : QString();
}

int LabelTextView::lineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

int LabelTextView::visibleLines() const
{
    return std::max(1, (viewport()->height() - textMargin) / lineHeight());
}

qsizetype LabelTextView::firstVisibleLine() const { return verticalScrollBar()->value(); }

void LabelTextView::updateScrollBars()
{
    const qsizetype lines = lineCount();
    qsizetype lastTop = std::max<qsizetype>(0, lines - visibleLines());
    // Near the end the window editor knows the lines' own heights.
    if (m_filled && m_end == lines)
        lastTop = m_first + m_window->verticalScrollBar()->maximum();
    verticalScrollBar()->setRange(0, int(std::min<qsizetype>(lastTop, INT_MAX)));
    verticalScrollBar()->setPageStep(visibleLines());
    verticalScrollBar()->setSingleStep(1);
    // The longest line at the font's average width, until the lines laid out show it wider.
    const qsizetype longest = m_text ? m_text->longestLine() : 0;
    const qint64 estimate = qint64(longest) * fontMetrics().averageCharWidth();
    const qint64 width = std::max<qint64>(estimate, m_widest) + 2 * textMargin + 1;
    horizontalScrollBar()->setRange(
        0, int(std::clamp<qint64>(width - viewport()->width(), 0, INT_MAX)));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(20);
}

void LabelTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_window->setGeometry(rect());
    updateScrollBars();
}

void LabelTextView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        m_window->setFont(font());
        m_window->setPalette(palette());
        m_filled = false;
        m_widest = 0;
        updateScrollBars();
        viewport()->update();
    }
}

void LabelTextView::fillWindow(qsizetype first, qsizetype end)
{
    QString lines;
    for (qsizetype line = first; line < end; ++line) {
        if (line > first)
            lines += u'\n';
        QString shown = lineText(line);
        // As the editor shows them: the characters a text document takes for its own breaks are
        // shown as their stand-in.
        for (QChar& c : shown)
            if (isDocumentBreak(c.unicode()))
                c = QChar(memoStandIn);
        lines += shown;
    }
    m_window->setPlainText(lines);
    m_first = first;
    m_end = end;
    m_filled = true;
}

int LabelTextView::windowPosition(Place place) const
{
    const QTextDocument* document = m_window->document();
    if (place.line < m_first)
        return 0;
    if (place.line >= m_end)
        return document->characterCount() - 1;
    const QTextBlock block = document->findBlockByNumber(int(place.line - m_first));
    return block.position() + int(std::clamp<qsizetype>(place.column, 0, block.length() - 1));
}

LabelTextView::Place LabelTextView::placeOf(int position) const
{
    const QTextBlock block = m_window->document()->findBlock(position);
    return { m_first + block.blockNumber(), position - block.position() };
}

void LabelTextView::prepareWindow(qsizetype top, qsizetype needed)
{
    const qsizetype count = lineCount();
    const qsizetype page = visibleLines();
    if (needed < 0)
        needed = m_cursor.line;
    const qsizetype lo = std::min(top, std::abs(needed - top) <= 4 * page ? needed : top);
    const qsizetype hi = std::max(top + page, std::abs(needed - top) <= 4 * page ? needed : top);
    const qsizetype needFirst = std::max<qsizetype>(0, lo - 2 * page - 2);
    const qsizetype needEnd = std::min(count, hi + 2 * page + 3);
    m_taking = true;
    if (!m_filled || needFirst < m_first || needEnd > m_end)
        fillWindow(std::max<qsizetype>(0, lo - 4 * page - 4), std::min(count, hi + 4 * page + 5));
    // Places outside the window stand at its edge; what the editor leaves there is the place
    // itself.
    QTextCursor cursor(m_window->document());
    cursor.setPosition(windowPosition(m_anchor));
    cursor.setPosition(windowPosition(m_cursor), QTextCursor::KeepAnchor);
    if (m_x >= 0)
        cursor.setVerticalMovementX(int(m_x));
    const QTextCursor old = m_window->textCursor();
    if (old.position() != cursor.position() || old.anchor() != cursor.anchor()
        || old.verticalMovementX() != cursor.verticalMovementX())
        m_window->setTextCursor(cursor);
    m_window->verticalScrollBar()->setValue(int(std::clamp<qsizetype>(top - m_first, 0, INT_MAX)));
    m_window->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    m_taking = false;
}

qsizetype LabelTextView::nearTop(qsizetype top) const
{
    // With the cursor far out of sight, the editor brings it into sight: from any first line as far
    // away on the same side, it scrolls the same.
    const qsizetype page = visibleLines();
    if (m_cursor.line > top + 3 * page)
        return m_cursor.line - 3 * page;
    if (m_cursor.line + 3 * page < top)
        return m_cursor.line + 3 * page;
    return top;
}

void LabelTextView::takeFromWindow()
{
    if (!m_filled)
        return;
    const QTextCursor cursor = m_window->textCursor();
    const Place at = placeOf(cursor.position());
    const bool anchorOutside = m_anchor.line < m_first || m_anchor.line >= m_end;
    if (cursor.anchor() == cursor.position())
        m_anchor = at;
    else if (!anchorOutside || cursor.anchor() != windowPosition(m_anchor))
        m_anchor = placeOf(cursor.anchor());
    m_cursor = at;
    m_x = cursor.verticalMovementX();
    const int x = m_window->horizontalScrollBar()->value();
    m_widest = std::max(m_widest, m_window->horizontalScrollBar()->maximum() + viewport()->width());
    updateScrollBars();
    m_taking = true;
    verticalScrollBar()->setValue(int(m_first + m_window->verticalScrollBar()->value()));
    horizontalScrollBar()->setValue(x);
    m_taking = false;
    viewport()->update();
}

void LabelTextView::paintEvent(QPaintEvent* event)
{
    prepareWindow(firstVisibleLine());
    // Into a picture of its own first: rendered straight into this paint, which the window's
    // backing store shares with every widget of the window, the window editor's text does not
    // show on screen (only a grab of the view alone would show it).
    const qreal ratio = viewport()->devicePixelRatioF();
    QPixmap picture(viewport()->size() * ratio);
    picture.setDevicePixelRatio(ratio);
    m_window->viewport()->render(
        &picture, QPoint(), event->region(), QWidget::DrawWindowBackground);
    QPainter painter(viewport());
    painter.drawPixmap(0, 0, picture);
}

void LabelTextView::setSelection(Place anchor, Place cursor)
{
    const qsizetype count = lineCount();
    const auto clamped = [&](Place p) {
        p.line = std::clamp<qsizetype>(p.line, 0, count - 1);
        p.column = std::clamp<qsizetype>(p.column, 0, lineText(p.line).size());
        return p;
    };
    m_anchor = clamped(anchor);
    m_cursor = clamped(cursor);
    m_x = -1;
    // Shown as the editor shows a cursor set there.
    prepareWindow(nearTop(firstVisibleLine()));
    m_window->ensureCursorVisible();
    takeFromWindow();
}

QString LabelTextView::selectedText() const
{
    const auto [from, to] = std::minmax(m_anchor, m_cursor);
    QString text;
    for (qsizetype line = from.line; line <= to.line; ++line) {
        const QString whole = lineText(line);
        const qsizetype start = std::min(line == from.line ? from.column : 0, whole.size());
        const qsizetype end = std::min(line == to.line ? to.column : whole.size(), whole.size());
        text += QStringView(whole).sliced(start, std::max<qsizetype>(0, end - start));
        if (line != to.line)
            text += u'\n';
    }
    return text;
}

void LabelTextView::selectAll()
{
    const qsizetype last = lineCount() - 1;
    m_anchor = Place();
    m_cursor = { last, lineText(last).size() };
    m_x = -1;
    viewport()->update();
}

void LabelTextView::copy() const
{
    if (m_anchor != m_cursor)
        QApplication::clipboard()->setText(selectedText());
}

void LabelTextView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (isEdit(event)) {
        m_memo->startEditing();
        QKeyEvent again(event->type(), event->key(), event->modifiers(), event->text(),
            event->isAutoRepeat(), ushort(event->count()));
        QCoreApplication::sendEvent(m_memo->editor(), &again);
        return;
    }
    const bool toStart = event->matches(QKeySequence::MoveToStartOfDocument)
        || event->matches(QKeySequence::SelectStartOfDocument);
    const bool toEnd = event->matches(QKeySequence::MoveToEndOfDocument)
        || event->matches(QKeySequence::SelectEndOfDocument);
    if (toStart || toEnd) {
        // The editor takes it in a window at that end of the text, from the first line in sight it
        // would come from.
        const qsizetype last = lineCount() - 1;
        const qsizetype target = toStart ? 0 : last;
        const qsizetype page = visibleLines();
        qsizetype top = firstVisibleLine();
        if (target > top + 3 * page)
            top = target - 3 * page;
        else if (target + 3 * page < top)
            top = target + 3 * page;
        prepareWindow(top, target);
        sendToWindow(event);
        return;
    }
    if (!isNearMove(event)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const qsizetype top = nearTop(firstVisibleLine());
    const bool collapse = m_anchor != m_cursor
        && (m_anchor.line < m_first || m_anchor.line >= m_end)
        && (event->matches(QKeySequence::MoveToNextChar)
            || event->matches(QKeySequence::MoveToPreviousChar));
    prepareWindow(top);
    const bool anchorOutside = m_anchor.line < m_first || m_anchor.line >= m_end;
    if (collapse && anchorOutside) {
        // Left or Right on a selection whose other end is out of the window: the editor goes to
        // the selection's start or end, by the direction of the cursor's line.
        const bool rtl = m_window->textCursor().block().textDirection() == Qt::RightToLeft;
        const bool toFront = event->matches(QKeySequence::MoveToPreviousChar) != rtl;
        const Place to = toFront ? std::min(m_anchor, m_cursor) : std::max(m_anchor, m_cursor);
        m_anchor = m_cursor = to;
        m_x = -1;
        prepareWindow(top);
        m_window->ensureCursorVisible();
        takeFromWindow();
        return;
    }
    sendToWindow(event);
}

void LabelTextView::sendToWindow(QKeyEvent* event)
{
    m_taking = true;
    QKeyEvent again(event->type(), event->key(), event->modifiers(), event->text(),
        event->isAutoRepeat(), ushort(event->count()));
    QCoreApplication::sendEvent(m_window, &again);
    m_taking = false;
    takeFromWindow();
}

void LabelTextView::forwardMouse(QMouseEvent* event)
{
    prepareWindow(firstVisibleLine());
    QMouseEvent again(event->type(), event->position(), event->scenePosition(),
        event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
        event->pointingDevice());
    m_taking = true;
    QCoreApplication::sendEvent(m_window->viewport(), &again);
    m_taking = false;
    takeFromWindow();
}

void LabelTextView::handOverMouse(QMouseEvent* event)
{
    m_memo->startEditing();
    passToEditor(event);
}

void LabelTextView::passToEditor(QMouseEvent* event)
{
    QMouseEvent again(event->type(), event->position(), event->scenePosition(),
        event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
        event->pointingDevice());
    QCoreApplication::sendEvent(m_memo->editor()->viewport(), &again);
}

bool LabelTextView::insideSelection(const QPoint& point)
{
    if (m_anchor == m_cursor)
        return false;
    prepareWindow(firstVisibleLine());
    const QTextCursor selection = m_window->textCursor();
    const int at = m_window->cursorForPosition(point).position();
    return at >= selection.selectionStart() && at <= selection.selectionEnd();
}

void LabelTextView::mousePressEvent(QMouseEvent* event)
{
    m_pressedInSelection = false;
    m_handedOver = false;
    if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier)
        && insideSelection(event->position().toPoint())) {
        // Perhaps the start of dragging the selection: the editor decides once the mouse moves.
        m_pressedInSelection = true;
        m_pressPoint = event->position().toPoint();
        return;
    }
    if (event->button() == Qt::MiddleButton)
        return;
    forwardMouse(event);
}

void LabelTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_handedOver) {
        passToEditor(event);
        return;
    }
    if (m_pressedInSelection) {
        // The editor starts a drag once the mouse has moved further than the drag distance.
        if (!(event->buttons() & Qt::LeftButton)
            || (event->position().toPoint() - m_pressPoint).manhattanLength()
                <= QApplication::startDragDistance())
            return;
        // A drag of the selection: the editor drags it, so that dropping it moves it.
        m_pressedInSelection = false;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(m_pressPoint),
            mapTo(window(), viewport()->mapTo(this, m_pressPoint)),
            viewport()->mapToGlobal(QPointF(m_pressPoint)), Qt::LeftButton, Qt::LeftButton,
            event->modifiers(), event->pointingDevice());
        handOverMouse(&press);
        m_handedOver = true;
        passToEditor(event);
        return;
    }
    if (event->buttons() & Qt::LeftButton)
        forwardMouse(event);
}

void LabelTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_handedOver) {
        if (event->buttons() == Qt::NoButton)
            m_handedOver = false;
        passToEditor(event);
        return;
    }
    if (event->button() == Qt::MiddleButton) {
        // The selection of the system's other clipboard is pasted where the button went up.
        if (QApplication::clipboard()->supportsSelection()) {
            QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->scenePosition(),
                event->globalPosition(), Qt::MiddleButton, Qt::MiddleButton, event->modifiers(),
                event->pointingDevice());
            handOverMouse(&press);
            handOverMouse(event);
        }
        return;
    }
    if (m_pressedInSelection && event->button() == Qt::LeftButton) {
        // A click inside the selection, no drag: a click as any other.
        m_pressedInSelection = false;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(m_pressPoint),
            event->scenePosition() + (QPointF(m_pressPoint) - event->position()),
            event->globalPosition() + (QPointF(m_pressPoint) - event->position()), Qt::LeftButton,
            Qt::LeftButton, event->modifiers(), event->pointingDevice());
        forwardMouse(&press);
    }
    forwardMouse(event);
}

void LabelTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_pressedInSelection = false;
    m_handedOver = false;
    if (event->button() == Qt::MiddleButton)
        return;
    forwardMouse(event);
}

namespace {

// What the editor takes from a drop: text.
void acceptText(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data && data->hasText() && !data->text().isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

}

// While text is dragged over the view, the window editor shows where it would go, as the editor
// shows it: the text goes into the editor only if it is dropped, never for a drag that passes by.
void LabelTextView::dragEnterEvent(QDragEnterEvent* event)
{
    acceptText(event);
    if (!event->isAccepted())
        return;
    QDragEnterEvent enter(event->position().toPoint(), event->possibleActions(), event->mimeData(),
        event->buttons(), event->modifiers());
    m_window->dragEnterEvent(&enter);
}

void LabelTextView::dragMoveEvent(QDragMoveEvent* event)
{
    acceptText(event);
    if (!event->isAccepted())
        return;
    prepareWindow(firstVisibleLine());
    QDragMoveEvent move(event->position().toPoint(), event->possibleActions(), event->mimeData(),
        event->buttons(), event->modifiers());
    m_window->dragMoveEvent(&move);
}

void LabelTextView::dragLeaveEvent(QDragLeaveEvent*) { leaveWindowDrag(); }

void LabelTextView::leaveWindowDrag()
{
    QDragLeaveEvent leave;
    m_window->dragLeaveEvent(&leave);
}

void LabelTextView::dropEvent(QDropEvent* event)
{
    leaveWindowDrag();
    // The editor takes the drop, where it was let go.
    m_memo->startEditing();
    QWidget* target = m_memo->editor()->viewport();
    QDragEnterEvent enter(event->position().toPoint(), event->possibleActions(), event->mimeData(),
        event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(event->position().toPoint(), event->possibleActions(), event->mimeData(),
        event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(event->position(), event->possibleActions(), event->mimeData(),
        event->buttons(), event->modifiers());
    drop.setDropAction(event->dropAction());
    QCoreApplication::sendEvent(target, &drop);
    if (drop.isAccepted()) {
        event->setDropAction(drop.dropAction());
        event->accept();
    } else {
        event->ignore();
    }
}

QMenu* LabelTextView::createStandardContextMenu()
{
    // The editor's own menu, with its entries, shortcuts and icons, each entry doing here what it
    // does there: the editor stands empty behind the view, so its own commands would act on
    // nothing (or paste into nothing).
    QPlainTextEdit* editor = m_memo->editor();
    QMenu* menu = editor->createStandardContextMenu();
    menu->setParent(this, menu->windowFlags());
    const bool hasSelection = m_anchor != m_cursor;
    const bool empty = lineCount() <= 1 && lineText(0).isEmpty();
    const auto editing = [this, editor](void (QPlainTextEdit::*command)()) {
        return [this, editor, command] {
            m_memo->startEditing();
            (editor->*command)();
        };
    };
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const QString name = action->objectName();
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        if (name == QLatin1String("edit-cut")) {
            action->setEnabled(hasSelection);
            connect(action, &QAction::triggered, this, editing(&QPlainTextEdit::cut));
        } else if (name == QLatin1String("edit-copy")) {
            action->setEnabled(hasSelection);
            connect(action, &QAction::triggered, this, [this] { copy(); });
        } else if (name == QLatin1String("edit-paste")) {
            connect(action, &QAction::triggered, this, editing(&QPlainTextEdit::paste));
        } else if (name == QLatin1String("edit-delete")) {
            action->setEnabled(hasSelection);
            connect(action, &QAction::triggered, this, [this, editor] {
                m_memo->startEditing();
                editor->textCursor().removeSelectedText();
            });
        } else if (name == QLatin1String("select-all")) {
            action->setEnabled(!empty);
            connect(action, &QAction::triggered, this, [this] { selectAll(); });
        } else if (name != QLatin1String("edit-undo") && name != QLatin1String("edit-redo")) {
            // Anything else (a menu of control characters to insert) would work on the empty
            // editor; undo and redo stay as the empty editor has them, which nothing was done in.
            menu->removeAction(action);
        }
    }
    return menu;
}

void LabelTextView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    passFocus(event);
}

void LabelTextView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    passFocus(event);
}

void LabelTextView::passFocus(const QFocusEvent* event)
{
    // The window editor shows the cursor and the selection as the focused editor does.
    QFocusEvent again(event->type(), event->reason());
    m_taking = true;
    QCoreApplication::sendEvent(m_window, &again);
    m_taking = false;
    viewport()->update();
}
