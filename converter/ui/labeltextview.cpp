#include "labeltextview.h"
#include "labelmemo.h"
#include "memotextwriter.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextLayout>

namespace {

constexpr int textMargin = 4; // the editor's document margin

}

LabelTextView::LabelTextView(LabelMemo* memo)
    : QAbstractScrollArea(memo)
    , m_memo(memo)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    updateScrollBars();
}

void LabelTextView::setText(std::shared_ptr<const LabelText> text)
{
    m_text = std::move(text);
    m_layouts.clear();
    m_cursor = m_anchor = Place();
    m_widest = 0;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
}

QString LabelTextView::lineText(qsizetype line) const
{
    return m_text ? m_text->line(line) : QString();
}

int LabelTextView::lineHeight() const { return std::max(1, fontMetrics().height()); }

int LabelTextView::visibleLines() const
{
    return std::max(1, (viewport()->height() - textMargin) / lineHeight());
}

qsizetype LabelTextView::firstVisibleLine() const { return verticalScrollBar()->value(); }

QTextLayout& LabelTextView::layoutOf(qsizetype line) const
{
    auto it = m_layouts.find(line);
    if (it != m_layouts.end())
        return **it;
    // Only the lines in sight are kept laid out.
    if (m_layouts.size() > 4 * visibleLines() + 16)
        m_layouts.clear();
    QString shown = lineText(line);
    // As the editor shows them: the characters a text document takes for its own breaks are
    // shown as their stand-in.
    for (QChar& c : shown)
        if (isDocumentBreak(c.unicode()))
            c = QChar(memoStandIn);
    auto layout = std::make_shared<QTextLayout>(shown, font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(80);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine textLine = layout->createLine();
    if (textLine.isValid())
        textLine.setLineWidth(1e9);
    layout->endLayout();
    return **m_layouts.insert(line, std::move(layout));
}

void LabelTextView::updateScrollBars()
{
    const qsizetype lines = m_text ? m_text->lineCount() : 1;
    const qsizetype lastTop = std::max<qsizetype>(0, lines - visibleLines());
    verticalScrollBar()->setRange(0, int(std::min<qsizetype>(lastTop, INT_MAX)));
    verticalScrollBar()->setPageStep(visibleLines());
    verticalScrollBar()->setSingleStep(1);
    // The longest line at the font's average width, until the lines drawn show it wider.
    const qsizetype longest = m_text ? m_text->longestLine() : 0;
    const qint64 estimate = qint64(longest) * fontMetrics().averageCharWidth();
    const qint64 width = std::max<qint64>(estimate, m_widest) + 2 * textMargin + 1;
    horizontalScrollBar()->setRange(
        0, int(std::clamp<qint64>(width - viewport()->width(), 0, INT_MAX)));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
}

void LabelTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void LabelTextView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_layouts.clear();
        m_widest = 0;
        updateScrollBars();
        viewport()->update();
    }
}

void LabelTextView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const qsizetype first = firstVisibleLine();
    const qsizetype count = m_text ? m_text->lineCount() : 1;
    const qreal left = textMargin - horizontalScrollBar()->value();
    const auto [from, to] = std::minmax(m_anchor, m_cursor);
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    int widest = m_widest;
    for (qsizetype line = first; line < count && line <= first + visibleLines(); ++line) {
        const QPointF at(left, textMargin + qreal(line - first) * lineHeight());
        QTextLayout& layout = layoutOf(line);
        QList<QTextLayout::FormatRange> ranges;
        if (from != to && line >= from.line && line <= to.line) {
            const qsizetype start = line == from.line ? from.column : 0;
            const qsizetype end = line == to.line ? to.column : layout.text().size();
            if (end > start)
                ranges.append({ int(start), int(end - start), selected });
            // A line end inside the selection shows as a selected blank, as in the editor.
            if (line != to.line) {
                const qreal x = at.x() + layout.lineAt(0).naturalTextWidth();
                painter.fillRect(QRectF(x, at.y(), fontMetrics().averageCharWidth(), lineHeight()),
                    selected.background());
            }
        }
        layout.draw(&painter, at, ranges);
        if (m_caretShown && line == m_cursor.line)
            layout.drawCursor(&painter, at, int(m_cursor.column));
        widest = std::max(widest, int(layout.lineAt(0).naturalTextWidth()));
    }
    if (widest > m_widest) {
        m_widest = widest;
        updateScrollBars();
    }
}

LabelTextView::Place LabelTextView::placeAt(const QPoint& point) const
{
    const qsizetype count = m_text ? m_text->lineCount() : 1;
    const qsizetype line = std::clamp<qsizetype>(
        firstVisibleLine() + (point.y() - textMargin) / lineHeight(), 0, count - 1);
    const QTextLayout& layout = layoutOf(line);
    const qreal x = point.x() - textMargin + horizontalScrollBar()->value();
    return { line, qsizetype(layout.lineAt(0).xToCursor(x)) };
}

void LabelTextView::setSelection(Place anchor, Place cursor)
{
    const qsizetype count = m_text ? m_text->lineCount() : 1;
    const auto clamped = [&](Place p) {
        p.line = std::clamp<qsizetype>(p.line, 0, count - 1);
        p.column = std::clamp<qsizetype>(p.column, 0, lineText(p.line).size());
        return p;
    };
    m_anchor = clamped(anchor);
    m_cursor = clamped(cursor);
    ensureVisible(m_cursor);
    viewport()->update();
}

void LabelTextView::moveCursor(Place to, bool keepAnchor)
{
    setSelection(keepAnchor ? m_anchor : to, to);
}

void LabelTextView::ensureVisible(Place place)
{
    QScrollBar* vertical = verticalScrollBar();
    if (place.line < vertical->value())
        vertical->setValue(int(place.line));
    else if (place.line >= vertical->value() + visibleLines())
        vertical->setValue(int(place.line - visibleLines() + 1));
    const qreal x = layoutOf(place.line).lineAt(0).cursorToX(int(place.column));
    QScrollBar* horizontal = horizontalScrollBar();
    const int width = viewport()->width() - 2 * textMargin;
    if (x < horizontal->value())
        horizontal->setValue(int(x));
    else if (x > horizontal->value() + width) {
        if (x > horizontal->maximum() + width)
            m_widest = std::max(m_widest, int(x) + 1), updateScrollBars();
        horizontal->setValue(int(x) - width);
    }
}

QString LabelTextView::selectedText() const
{
    const auto [from, to] = std::minmax(m_anchor, m_cursor);
    QString text;
    for (qsizetype line = from.line; line <= to.line; ++line) {
        const QString whole = lineText(line);
        const qsizetype start = line == from.line ? from.column : 0;
        const qsizetype end = line == to.line ? to.column : whole.size();
        text += QStringView(whole).sliced(start, std::max<qsizetype>(0, end - start));
        if (line != to.line)
            text += u'\n';
    }
    return text;
}

void LabelTextView::selectAll()
{
    const qsizetype last = (m_text ? m_text->lineCount() : 1) - 1;
    m_anchor = Place();
    m_cursor = { last, lineText(last).size() };
    viewport()->update();
}

void LabelTextView::copy() const
{
    if (m_anchor != m_cursor)
        QApplication::clipboard()->setText(selectedText());
}

namespace {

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
    const qsizetype count = m_text ? m_text->lineCount() : 1;
    const qsizetype length = lineText(m_cursor.line).size();
    Place to = m_cursor;
    bool keep = false;
    const auto is = [&](QKeySequence::StandardKey move, QKeySequence::StandardKey select) {
        if (event->matches(move))
            return true;
        if (event->matches(select))
            return keep = true;
        return false;
    };
    const auto word = [&](QTextLayout::CursorMode, bool forward) {
        const QTextLayout& layout = layoutOf(to.line);
        to.column = forward ? layout.nextCursorPosition(int(to.column), QTextLayout::SkipWords)
                            : layout.previousCursorPosition(int(to.column), QTextLayout::SkipWords);
    };
    if (is(QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar)) {
        if (to.column < length)
            ++to.column;
        else if (to.line + 1 < count)
            to = { to.line + 1, 0 };
    } else if (is(QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar)) {
        if (to.column > 0)
            --to.column;
        else if (to.line > 0)
            to = { to.line - 1, lineText(to.line - 1).size() };
    } else if (is(QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord)) {
        word(QTextLayout::SkipWords, true);
    } else if (is(QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord)) {
        word(QTextLayout::SkipWords, false);
    } else if (is(QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine)) {
        to.line = std::min(to.line + 1, count - 1);
    } else if (is(QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine)) {
        to.line = std::max<qsizetype>(to.line - 1, 0);
    } else if (is(QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage)) {
        to.line = std::min(to.line + visibleLines(), count - 1);
        verticalScrollBar()->setValue(verticalScrollBar()->value() + visibleLines());
    } else if (is(QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage)) {
        to.line = std::max<qsizetype>(to.line - visibleLines(), 0);
        verticalScrollBar()->setValue(verticalScrollBar()->value() - visibleLines());
    } else if (is(QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine)) {
        to.column = 0;
    } else if (is(QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine)) {
        to.column = length;
    } else if (is(QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument)) {
        to = Place();
    } else if (is(QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument)) {
        to = { count - 1, lineText(count - 1).size() };
    } else {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    moveCursor(to, keep);
}

void LabelTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_selecting = true;
    moveCursor(placeAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void LabelTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_selecting && (event->buttons() & Qt::LeftButton))
        moveCursor(placeAt(event->position().toPoint()), true);
}

void LabelTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_selecting = false;
    QClipboard* clipboard = QApplication::clipboard();
    if (m_anchor != m_cursor && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void LabelTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The word under the pointer, as the editor selects it.
    const Place at = placeAt(event->position().toPoint());
    const QTextLayout& layout = layoutOf(at.line);
    const QString& text = layout.text();
    qsizetype start = at.column;
    qsizetype end = at.column;
    const auto inWord = [&](qsizetype i) { return text[i].isLetterOrNumber() || text[i] == u'_'; };
    while (start > 0 && inWord(start - 1))
        --start;
    while (end < text.size() && inWord(end))
        ++end;
    setSelection({ at.line, start }, { at.line, end });
}

void LabelTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    const bool hasSelection = m_anchor != m_cursor;
    QPlainTextEdit* editor = m_memo->editor();
    const auto editing = [this, editor](void (QPlainTextEdit::*command)()) {
        return [this, editor, command] {
            m_memo->startEditing();
            (editor->*command)();
        };
    };
    menu.addAction(QPlainTextEdit::tr("&Undo"))->setEnabled(false);
    menu.addAction(QPlainTextEdit::tr("&Redo"))->setEnabled(false);
    menu.addSeparator();
    QAction* cut = menu.addAction(QPlainTextEdit::tr("Cu&t"), editing(&QPlainTextEdit::cut));
    cut->setEnabled(hasSelection);
    QAction* copying = menu.addAction(QPlainTextEdit::tr("&Copy"), [this] { copy(); });
    copying->setEnabled(hasSelection);
    menu.addAction(QPlainTextEdit::tr("&Paste"), editing(&QPlainTextEdit::paste))
        ->setEnabled(editor->canPaste());
    QAction* remove = menu.addAction(QPlainTextEdit::tr("Delete"), [this, editor] {
        m_memo->startEditing();
        editor->textCursor().removeSelectedText();
    });
    remove->setEnabled(hasSelection);
    menu.addSeparator();
    menu.addAction(QPlainTextEdit::tr("Select All"), [this] { selectAll(); });
    menu.exec(event->globalPos());
}

void LabelTextView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    m_caretShown = true;
    const int flash = QApplication::cursorFlashTime();
    if (flash > 0)
        m_blink.start(flash / 2, this);
    viewport()->update();
}

void LabelTextView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_blink.stop();
    m_caretShown = false;
    viewport()->update();
}

void LabelTextView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_blink.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    m_caretShown = !m_caretShown;
    viewport()->update();
}
