#include "memotext.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <vector>

namespace {

// documentPosition uses the same count to find a view line among the editor's paragraphs.
constexpr int linesPerParagraph = 64;

// A text document keeps its own line breaks as U+2028 and U+2029 and turns U+2029, U+FDD0 and
// U+FDD1 of inserted text into paragraph breaks, so a field holding one of them would come back
// as a line end. Such a character goes into the memo as this stand-in, whose character format
// holds the character itself; memoText gives the character back.
// Each stand-in's format is its own (a serial number), so that the stand-in always heads its own
// fragment: text typed after it takes on its format and joins that fragment, but only the
// fragment's first character is given back.
constexpr char16_t standIn = 0xFFFD;
constexpr int originalCharacter = QTextFormat::UserProperty + 1;
constexpr int standInSerial = QTextFormat::UserProperty + 2;

bool isDocumentBreak(char16_t c)
{
    return c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == 0xFDD0
        || c == 0xFDD1;
}

struct Kept {
    qsizetype position;
    char16_t character;
};

// Turns every line end of text into a line separator, and every 64th into a paragraph separator,
// in place: a line end never grows, so the text's own buffer is reused. The characters a document
// would take for its own breaks become stand-ins, listed in kept. lines and afterCr carry the count
// and a CR at the very end over to the next piece.
void toDocumentLineBreaks(QString& text, std::vector<Kept>& kept, int& lines, bool& afterCr)
{
    // Reading at p and writing at out in one buffer works because out never passes p: a CR LF
    // becomes one character, everything else stays one for one.
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    const char16_t* p = begin;
    const char16_t* const end = begin + text.size();
    char16_t* out = begin;
    // The previous piece ended in a CR, so an LF that starts this piece completes that line end,
    // which is already counted.
    if (afterCr && p < end && *p == u'\n')
        ++p;
    afterCr = false;
    while (p < end) {
        const char16_t c = *p++;
        if (c != u'\r' && c != u'\n') {
            if (isDocumentBreak(c)) {
                kept.push_back({ out - begin, c });
                *out++ = standIn;
            } else {
                *out++ = c;
            }
            continue;
        }
        if (c == u'\r') {
            // A CR at the very end may be the first half of a CR LF split over two pieces; afterCr
            // lets the next call skip the LF.
            if (p == end)
                afterCr = true;
            else if (*p == u'\n')
                ++p;
        }
        // lines counts line ends across pieces: of 130 line ends, the 64th and 128th become
        // paragraph separators and the other 128 line separators, and lines ends at 2.
        if (++lines == linesPerParagraph) {
            *out++ = QChar::ParagraphSeparator;
            lines = 0;
        } else {
            *out++ = QChar::LineSeparator;
        }
    }
    // The text shrinks by one character for each CR LF.
    text.truncate(out - begin);
}

void insertWithStandIns(
    QTextCursor& cursor, const QString& text, const std::vector<Kept>& kept, int& serial)
{
    // Always in the plain format: a piece after one that ended in a stand-in would otherwise take
    // on the stand-in's format.
    const QTextCharFormat plain;
    if (kept.empty()) {
        cursor.insertText(text, plain);
        return;
    }
    qsizetype from = 0;
    for (const Kept& k : kept) {
        if (k.position > from)
            cursor.insertText(text.mid(from, k.position - from), plain);
        QTextCharFormat holding;
        holding.setProperty(originalCharacter, int(k.character));
        holding.setProperty(standInSerial, ++serial);
        cursor.insertText(QString(QChar(standIn)), holding);
        from = k.position + 1;
    }
    if (from < text.size())
        cursor.insertText(text.mid(from), plain);
}

// The document's own breaks as LF.
void breaksToLineFeeds(QString& text)
{
    // Both separators give LF, so a paragraph break and a line break read back alike.
    for (QChar& c : text)
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u'\n';
}

}

// The text goes into a new document parented to the memo; the memo keeps showing its old document
// until finish, and undo stays off so the inserts leave no history.
MemoTextWriter::MemoTextWriter(QPlainTextEdit* memo)
    : m_memo(memo)
    , m_document(new QTextDocument(memo))
    , m_cursor(m_document)
{
    m_document->setDefaultFont(memo->font());
    m_document->setUndoRedoEnabled(false);
}

// A writer that goes out of scope puts its document into the memo, as startEditing relies on.
MemoTextWriter::~MemoTextWriter() { finish(); }

// piece is rewritten in place, so the caller's string is left changed; after finish nothing is
// inserted.
void MemoTextWriter::append(QString& piece)
{
    if (!m_document)
        return;
    std::vector<Kept> kept;
    toDocumentLineBreaks(piece, kept, m_lines, m_afterCr);
    insertWithStandIns(m_cursor, piece, kept, m_serial);
}

// m_document is cleared first, so a second call, as from the destructor, does nothing.
void MemoTextWriter::finish()
{
    if (!m_document)
        return;
    QTextDocument* const document = m_document;
    m_document = nullptr;
    // The cursor is released before the document is handed to the memo.
    m_cursor = QTextCursor();
    // The layout comes after the text, so it takes in the whole text once instead of at every
    // paragraph.
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    // Undo comes on only now, and the document is marked unmodified, so the loaded text is the
    // starting state.
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    // The memo's first document belongs to its text control, which frees it when replaced; the ones
    // made here are the memo's children and are freed here.
    QTextDocument* old = m_memo->document();
    // Checked before setDocument, while the old document is still the memo's.
    const bool ours = old && old->parent() == m_memo;
    m_memo->setDocument(document);
    if (ours)
        delete old;
}

// text is taken by value and emptied before finish, so this copy lets go of its buffer before the
// layout runs.
void setMemoText(QPlainTextEdit* memo, QString text)
{
    MemoTextWriter writer(memo);
    writer.append(text);
    text = QString();
    writer.finish();
}

QString memoText(const QPlainTextEdit* memo)
{
    const QTextDocument* document = memo->document();
    QString text = document->toRawText();
    if (!text.contains(QChar(standIn))) {
        breaksToLineFeeds(text);
        return text;
    }
    // Only the stand-in heading its fragment is given back: what was typed after it took on its
    // format, but is the user's own text.
    text.clear();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin())
            text += u'\n';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QString piece = fragment.text();
            breaksToLineFeeds(piece);
            const QVariant original = fragment.charFormat().property(originalCharacter);
            if (original.isValid() && !piece.isEmpty() && piece[0] == standIn)
                piece[0] = QChar(char16_t(original.toInt()));
            text += piece;
        }
    }
    return text;
}

namespace {

constexpr int textMargin = 4; // the editor's document margin
// Characters per piece when the records are handed out for copying into the editor, saving or
// building the whole text.
constexpr qsizetype pieceChars = 1 << 20;

// Where the lines of text start and end, line ends left out; every line of a record's text ends in
// one. Calls line(start, end) for each; returns the number of lines.
template <class Line> qsizetype forEachLine(QStringView text, Line&& line)
{
    // CR LF counts as one end, and text after the last end is no line: "a\r\nb\n" gives lines
    // (0,1) and (3,4), and "a" gives none.
    const char16_t* const begin = text.utf16();
    const char16_t* const end = begin + text.size();
    const char16_t* start = begin;
    qsizetype count = 0;
    for (const char16_t* p = begin; p < end; ++p) {
        if (*p != u'\r' && *p != u'\n')
            continue;
        line(start - begin, p - begin);
        ++count;
        if (*p == u'\r' && p + 1 < end && p[1] == u'\n')
            ++p;
        start = p + 1;
    }
    return count;
}

}

// One pass over all rows builds each record's text only to count its lines and find the longest;
// m_lineEnds keeps running totals, so records of 2, 0 and 3 lines give 0, 2, 2, 5.
LabelText::LabelText(const CsvTable& table, const QList<int>& order, const QList<GroupKey>& keys)
    : m_table(table)
    , m_records(m_table, order, keys)
{
    const int rows = m_table.rowCount();
    m_lineEnds.reserve(qsizetype(rows) + 1);
    m_lineEnds.push_back(0);
    qsizetype total = 0;
    QString record;
    for (int row = 0; row < rows; ++row) {
        // With m_records empty no text is built, and every row adds no lines.
        if (!m_records.empty()) {
            record.resize(0);
            m_records.appendRecord(record, row);
            total += forEachLine(record, [this](qsizetype start, qsizetype end) {
                m_longest = std::max(m_longest, end - start);
            });
        }
        m_lineEnds.push_back(total);
    }
}

// With totals 0, 2, 2, 5, index 2 narrows low to 2 and gives record 2 with firstLine 2, passing
// record 1, which has no lines; index 5 or more gives -1.
int LabelText::recordOfLine(qsizetype index, qsizetype& firstLine) const
{
    // The last record whose lines start at or before index; records without lines are passed.
    qsizetype low = 0;
    qsizetype high = m_lineEnds.size() - 1; // the total
    if (index < 0 || index >= m_lineEnds[high])
        return -1;
    while (high - low > 1) {
        const qsizetype middle = low + (high - low) / 2;
        if (m_lineEnds[middle] <= index)
            low = middle;
        else
            high = middle;
    }
    firstLine = m_lineEnds[low];
    return int(low);
}

QString LabelText::line(qsizetype index) const
{
    qsizetype firstLine = 0;
    const int row = recordOfLine(index, firstLine);
    if (row < 0)
        return {};
    // Lines asked for in turn, as in painting, mostly share a record, so its text and line bounds
    // are built once and kept with m_cachedRow.
    if (row != m_cachedRow) {
        m_cachedText.resize(0);
        m_records.appendRecord(m_cachedText, row);
        m_cachedLines.clear();
        forEachLine(m_cachedText,
            [this](qsizetype start, qsizetype end) { m_cachedLines.emplace_back(start, end); });
        m_cachedRow = row;
    }
    // The line's place within its record.
    const qsizetype at = index - firstLine;
    if (at < 0 || at >= qsizetype(m_cachedLines.size()))
        return {};
    const auto [start, end] = m_cachedLines[size_t(at)];
    return m_cachedText.mid(start, end - start);
}

void LabelText::pieces(const std::function<void(QString& piece)>& put) const
{
    m_records.pieces(pieceChars, put);
}

// Every line, also the last, is followed by LF, whatever ended it in the record's text.
QString LabelText::text() const
{
    QString text;
    pieces([&text](QString& piece) {
        forEachLine(piece, [&](qsizetype start, qsizetype end) {
            text += QStringView(piece).sliced(start, end - start);
            text += u'\n';
        });
    });
    return text;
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

// A new text drops the laid out lines, the selection and the measured width, and scrolls back to
// the top left.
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

// At least 1, so the divisions by it in visibleLines and placeAt never divide by zero.
int LabelTextView::lineHeight() const { return std::max(1, fontMetrics().height()); }

int LabelTextView::visibleLines() const
{
    return std::max(1, (viewport()->height() - textMargin) / lineHeight());
}

// The vertical bar counts lines, not pixels.
qsizetype LabelTextView::firstVisibleLine() const { return verticalScrollBar()->value(); }

// Layouts are cached by line number, each behind its own pointer so a returned reference outlives
// later inserts but not a clear; with 30 lines in sight, a miss while 137 are held empties the
// cache.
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
            c = QChar(standIn);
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
    // Without a text the view acts as one empty line, as lineText gives an empty string.
    const qsizetype lines = m_text ? m_text->lineCount() : 1;
    // 100 lines with 30 in sight give a vertical range of 0 to 70, so the last line can reach the
    // bottom.
    const qsizetype lastTop = std::max<qsizetype>(0, lines - visibleLines());
    verticalScrollBar()->setRange(0, int(std::min<qsizetype>(lastTop, INT_MAX)));
    verticalScrollBar()->setPageStep(visibleLines());
    verticalScrollBar()->setSingleStep(1);
    // The longest line at the font's average width, until the lines drawn show it wider.
    const qsizetype longest = m_text ? m_text->longestLine() : 0;
    // Until lines are drawn the width is guessed from the longest line at the average character
    // width; m_widest, measured when drawing, can only raise it.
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
    // Ordered so that a selection dragged up or down paints alike.
    const auto [from, to] = std::minmax(m_anchor, m_cursor);
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    int widest = m_widest;
    // One line past the last full one is drawn as well, since it may show in part.
    for (qsizetype line = first; line < count && line <= first + visibleLines(); ++line) {
        const QPointF at(left, textMargin + qreal(line - first) * lineHeight());
        QTextLayout& layout = layoutOf(line);
        QList<QTextLayout::FormatRange> ranges;
        if (from != to && line >= from.line && line <= to.line) {
            const qsizetype start = line == from.line ? from.column : 0;
            // A line inside the selection is selected to its end.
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
    // The range grows only when a drawn line proves wider than any before; it never shrinks here.
    if (widest > m_widest) {
        m_widest = widest;
        updateScrollBars();
    }
}

LabelTextView::Place LabelTextView::placeAt(const QPoint& point) const
{
    const qsizetype count = m_text ? m_text->lineCount() : 1;
    // A point above the first line or below the last is taken as that line.
    const qsizetype line = std::clamp<qsizetype>(
        firstVisibleLine() + (point.y() - textMargin) / lineHeight(), 0, count - 1);
    const QTextLayout& layout = layoutOf(line);
    const qreal x = point.x() - textMargin + horizontalScrollBar()->value();
    // xToCursor gives the column nearest to x in the line's laid out text.
    return { line, qsizetype(layout.lineAt(0).xToCursor(x)) };
}

void LabelTextView::setSelection(Place anchor, Place cursor)
{
    const qsizetype count = m_text ? m_text->lineCount() : 1;
    const auto clamped = [&](Place p) {
        // Both ends are clamped to lines that exist and columns within their line, so callers may
        // pass places past the end.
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
    // Without keepAnchor the anchor moves too and the selection collapses to the cursor.
    setSelection(keepAnchor ? m_anchor : to, to);
}

void LabelTextView::ensureVisible(Place place)
{
    QScrollBar* vertical = verticalScrollBar();
    // Scrolls only as far as needed to bring the line to the top or the bottom of the view.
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
        // A caret beyond what the range can reach first widens m_widest so that the bar can go
        // there.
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
        // The clamp at 0 keeps a reversed pair of columns from giving a negative length.
        text += QStringView(whole).sliced(start, std::max<qsizetype>(0, end - start));
        // Lines are joined by LF, with none after the last.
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
    // Without a selection the clipboard is left as it is.
    if (m_anchor != m_cursor)
        QApplication::clipboard()->setText(selectedText());
}

namespace {

// Keys that change the text, as the editor takes them.
bool isEdit(QKeyEvent* event)
{
    // The editor's own edit shortcuts count first, then the keys below.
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
    // Control with Alt still counts as typing; a printable character under Control alone is a
    // shortcut.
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
    // startEditing first copies text and selection into the editor, then the same key is sent
    // there, so it acts on the editor's copy at the same place.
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
    // Both variants move; only the selecting one sets keep, which keeps the anchor.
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
    // At a line's end the caret goes to the start of the next line, if any.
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
        // The column is kept; setSelection clamps it to the new line's length.
        to.line = std::min(to.line + 1, count - 1);
    } else if (is(QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine)) {
        to.line = std::max<qsizetype>(to.line - 1, 0);
    } else if (is(QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage)) {
        // Page keys scroll by a page as well; ensureVisible then corrects where the caret would be
        // out of sight.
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
    // Shift extends the selection from the present anchor.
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
    // Where the system has a selection clipboard, a finished drag puts the selected text there.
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
    // A word is a run of letters, digits and underscores; a click outside one selects nothing.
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
    // The view keeps no history, so Undo and Redo are always shown disabled.
    menu.addAction(QPlainTextEdit::tr("&Undo"))->setEnabled(false);
    menu.addAction(QPlainTextEdit::tr("&Redo"))->setEnabled(false);
    menu.addSeparator();
    // Cut, Paste and Delete switch to the editor first and then act on its cursor, which
    // startEditing set to the view's selection.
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
    // The caret toggles every half flash time; a flash time of 0 starts no timer, and the caret
    // stays shown.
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
    // Other timers go to the base class.
    if (event->timerId() != m_blink.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    m_caretShown = !m_caretShown;
    viewport()->update();
}

LabelMemo::LabelMemo(QWidget* parent)
    : QWidget(parent)
    , m_stack(new QStackedLayout(this))
    , m_view(new LabelTextView(this))
    , m_editor(new QPlainTextEdit(this))
{
    // The view is shown first and takes the memo's focus; the editor is only reached through
    // startEditing or setPlainText.
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_editor);
    m_stack->setCurrentWidget(m_view);
    setFocusProxy(m_view);
}

void LabelMemo::clear()
{
    m_view->setText(nullptr);
    // The editor is emptied too, so no earlier edited text stays behind the view.
    setMemoText(m_editor, QString());
    m_stack->setCurrentWidget(m_view);
    setFocusProxy(m_view);
}

void LabelMemo::showLabelText(std::shared_ptr<const LabelText> text)
{
    // Read before clear, which switches the focus proxy.
    const bool hadFocus = hasFocus();
    clear();
    m_view->setText(std::move(text));
    if (hadFocus)
        m_view->setFocus();
}

void LabelMemo::setPlainText(const QString& text)
{
    // Plain text goes straight into the editor; the view is left without text.
    m_view->setText(nullptr);
    setMemoText(m_editor, text);
    m_stack->setCurrentWidget(m_editor);
    setFocusProxy(m_editor);
}

bool LabelMemo::isEditing() const { return m_stack->currentWidget() == m_editor; }

bool LabelMemo::isEmpty() const
{
    if (isEditing())
        return m_editor->document()->isEmpty();
    const LabelText* text = m_view->text();
    // A view with one empty line counts as empty, as without any text.
    return !text || (text->lineCount() == 1 && text->line(0).isEmpty());
}

void LabelMemo::forwardKey(QKeyEvent* event)
{
    // A key the child leaves comes back up to the memo; it goes no further down again.
    if (m_forwarding) {
        event->ignore();
        return;
    }
    m_forwarding = true;
    QCoreApplication::sendEvent(m_stack->currentWidget(), event);
    m_forwarding = false;
}

void LabelMemo::keyPressEvent(QKeyEvent* event) { forwardKey(event); }

void LabelMemo::keyReleaseEvent(QKeyEvent* event) { forwardKey(event); }

QString LabelMemo::toPlainText() const
{
    if (isEditing())
        return memoText(m_editor);
    return m_view->text() ? m_view->text()->text() : QString();
}

QString LabelMemo::saveTo(const QString& path) const
{
    // While editing, or with no view text, the editor's text is saved whole.
    if (isEditing() || !m_view->text())
        return saveLabelText(path, memoText(m_editor));
    const LabelText* text = m_view->text();
    // The view's text is saved in pieces, without building it whole.
    return saveLabelText(path, [text](const std::function<void(QStringView)>& put) {
        text->pieces([&put](QString& piece) { put(piece); });
    });
}

namespace {

// The editor's place of a line and column: its lines lie 64 to a paragraph (MemoTextWriter).
int documentPosition(const QTextDocument* document, LabelTextView::Place place)
{
    const QTextBlock block = document->findBlockByNumber(int(place.line / linesPerParagraph));
    if (!block.isValid())
        return document->characterCount() - 1;
    const QString text = block.text();
    qsizetype start = 0;
    for (qsizetype skip = place.line % linesPerParagraph; skip > 0; --skip) {
        const qsizetype next = text.indexOf(QChar::LineSeparator, start);
        if (next < 0)
            break;
        start = next + 1;
    }
    qsizetype end = text.indexOf(QChar::LineSeparator, start);
    if (end < 0)
        end = text.size();
    return block.position() + int(start + std::min(place.column, end - start));
}

}

void LabelMemo::startEditing()
{
    if (isEditing())
        return;
    // Anchor, cursor and top line are read first, since setText(nullptr) below resets them.
    const bool hadFocus = m_view->hasFocus();
    const LabelTextView::Place anchor = m_view->anchor();
    const LabelTextView::Place cursor = m_view->cursor();
    const qsizetype top = m_view->firstVisibleLine();
    {
        // In its own block, so the writer's destructor puts the document into the editor before
        // the cursor is placed in it.
        MemoTextWriter writer(m_editor);
        if (const LabelText* text = m_view->text())
            text->pieces([&writer](QString& piece) { writer.append(piece); });
    }
    // The view drops its text, and with it the records it reads.
    m_view->setText(nullptr);
    QTextCursor place(m_editor->document());
    place.setPosition(documentPosition(m_editor->document(), anchor));
    place.setPosition(documentPosition(m_editor->document(), cursor), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(place);
    m_stack->setCurrentWidget(m_editor);
    setFocusProxy(m_editor);
    // The view's top line becomes the editor's scroll value; ensureCursorVisible then brings the
    // caret into sight if needed.
    m_editor->verticalScrollBar()->setValue(int(std::min<qsizetype>(top, INT_MAX)));
    m_editor->ensureCursorVisible();
    if (hadFocus)
        m_editor->setFocus();
}
