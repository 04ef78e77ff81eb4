#include "memotextwriter.h"

#include "busywork.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <exception>
#include <vector>

bool isDocumentBreak(char16_t c)
{
    return c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == 0xFDD0
        || c == 0xFDD1;
}

namespace {

// A text document keeps its own line breaks as U+2028 and U+2029 and turns U+2029, U+FDD0 and
// U+FDD1 of inserted text into paragraph breaks, so a field holding one of them would come back
// as a line end. Such a character goes into the memo as this stand-in, whose character format
// holds the character itself; memoText gives the character back.
// Each stand-in's format is its own (a serial number), so that the stand-in always heads its own
// fragment: text typed after it takes on its format and joins that fragment, but only the
// fragment's first character is given back.
constexpr int originalCharacter = QTextFormat::UserProperty + 1;
constexpr int standInSerial = QTextFormat::UserProperty + 2;

// Whether the line that starts at p (and ends at the next CR or LF, or at end) is laid out right to
// left, as a text document decides it for a paragraph of its own.
// The first character with a direction of its own decides, so the line is read only that far (a
// line's first letter, as a rule): every character of a huge text passes here.
bool lineIsRightToLeft(const char16_t* p, const char16_t* end)
{
    for (const char16_t* q = p; q < end && *q != u'\r' && *q != u'\n'; ++q) {
        char32_t c = *q;
        if (QChar::isHighSurrogate(c) && q + 1 < end && QChar::isLowSurrogate(q[1])) {
            c = QChar::surrogateToUcs4(q[0], q[1]);
            ++q;
        }
        switch (QChar::direction(c)) {
        case QChar::DirL:
            return false;
        case QChar::DirR:
        case QChar::DirAL:
            return true;
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI: {
            // An isolate's characters do not count: Qt's own rule passes over them.
            const char16_t* lineEnd = q;
            while (lineEnd < end && *lineEnd != u'\r' && *lineEnd != u'\n')
                ++lineEnd;
            return QStringView(p, lineEnd).isRightToLeft();
        }
        default:
            break;
        }
    }
    return false;
}

}

// Turns every line end of text into a line separator, in place: a line end never grows, so the
// text's own buffer is reused. A paragraph separator comes instead before each of the first lines,
// then every 64th line, and before a line whose own direction differs from its paragraph's: a
// paragraph has one direction, taken from its text, where a plain editor gives each line its own. A
// line end at the very end of the piece waits for the next piece, which tells the direction of the
// line after it; lead is then the break to put in before this piece, 0 for none. The characters a
// document would take for its own breaks become stand-ins, listed in kept.
void MemoTextWriter::toDocumentLineBreaks(QString& text, std::vector<Kept>& kept, char16_t& lead)
{
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    const char16_t* p = begin;
    const char16_t* const end = begin + text.size();
    char16_t* out = begin;
    if (m_afterCr && p < end && *p == u'\n')
        ++p;
    m_afterCr = false;
    lead = 0;
    if (!m_started && p < end) {
        m_started = true;
        m_rightToLeft = lineIsRightToLeft(p, end);
    }
    if (m_breakPending && p < end) {
        m_breakPending = false;
        lead = lineBreakBefore(lineIsRightToLeft(p, end));
    }
    while (p < end) {
        const char16_t c = *p++;
        if (c != u'\r' && c != u'\n') {
            if (isDocumentBreak(c)) {
                kept.push_back({ out - begin, c });
                *out++ = memoStandIn;
            } else {
                *out++ = c;
            }
            continue;
        }
        if (c == u'\r') {
            if (p == end)
                m_afterCr = true;
            else if (*p == u'\n')
                ++p;
        }
        if (p == end)
            m_breakPending = true;
        else
            *out++ = lineBreakBefore(lineIsRightToLeft(p, end));
    }
    text.truncate(out - begin);
}

char16_t MemoTextWriter::lineBreakBefore(bool rightToLeft)
{
    ++m_line;
    if (m_line <= m_linesOnTheirOwn || ++m_lines == memoLinesPerParagraph
        || rightToLeft != m_rightToLeft) {
        m_lines = 0;
        m_rightToLeft = rightToLeft;
        m_paragraphStarts.push_back(m_line);
        return QChar::ParagraphSeparator;
    }
    return QChar::LineSeparator;
}

namespace {

void insertWithStandIns(QTextCursor& cursor, const QString& text,
    const std::vector<MemoTextWriter::Kept>& kept, int& serial)
{
    // Always in the plain format: a piece after one that ended in a stand-in would otherwise take
    // on the stand-in's format.
    const QTextCharFormat plain;
    if (kept.empty()) {
        cursor.insertText(text, plain);
        return;
    }
    qsizetype from = 0;
    for (const MemoTextWriter::Kept& k : kept) {
        if (k.position > from)
            cursor.insertText(text.mid(from, k.position - from), plain);
        QTextCharFormat holding;
        holding.setProperty(originalCharacter, int(k.character));
        holding.setProperty(standInSerial, ++serial);
        cursor.insertText(QString(QChar(memoStandIn)), holding);
        from = k.position + 1;
    }
    if (from < text.size())
        cursor.insertText(text.mid(from), plain);
}

// The document's own breaks as LF.
void breaksToLineFeeds(QString& text)
{
    for (QChar& c : text)
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u'\n';
}

}

MemoTextWriter::MemoTextWriter(QPlainTextEdit* memo, qsizetype linesOnTheirOwn)
    : m_memo(memo)
    , m_document(new QTextDocument(memo))
    , m_cursor(m_document)
    , m_linesOnTheirOwn(linesOnTheirOwn)
    , m_exceptions(std::uncaught_exceptions())
{
    m_document->setDefaultFont(memo->font());
    m_document->setUndoRedoEnabled(false);
}

MemoTextWriter::~MemoTextWriter() noexcept(false)
{
    // Left by an exception (a piece that found no memory): the half-made text is no text of the
    // user's, and putting it in would itself need memory.
    if (std::uncaught_exceptions() > m_exceptions && m_document) {
        m_cursor = QTextCursor();
        delete m_document;
        m_document = nullptr;
        return;
    }
    finish();
}

void MemoTextWriter::append(QString& piece)
{
    if (!m_document)
        return;
    std::vector<Kept> kept;
    char16_t lead = 0;
    toDocumentLineBreaks(piece, kept, lead);
    if (lead)
        m_cursor.insertText(QString(QChar(lead)), QTextCharFormat());
    insertWithStandIns(m_cursor, piece, kept, m_serial);
    BusyWork::tick();
}

void MemoTextWriter::finish()
{
    if (!m_document)
        return;
    // The text ends in a line end: an empty last line follows it, which has no direction of its
    // own.
    if (m_breakPending) {
        m_breakPending = false;
        m_cursor.insertText(QString(QChar(lineBreakBefore(false))), QTextCharFormat());
    }
    QTextDocument* const document = m_document;
    m_document = nullptr;
    m_cursor = QTextCursor();
    // The layout comes after the text, so it takes in the whole text once instead of at every
    // paragraph; for millions of characters that takes seconds.
    if (document->characterCount() > (1 << 22))
        BusyWork::longStepAhead();
    // The memo's first document belongs to its text control, which frees it when replaced; the ones
    // made here are the memo's children and are freed here.
    QTextDocument* old = m_memo->document();
    const bool ours = old && old->parent() == m_memo;
    try {
        document->setDocumentLayout(new QPlainTextDocumentLayout(document));
        document->setUndoRedoEnabled(true);
        document->setModified(false);
        m_memo->setDocument(document);
    } catch (...) {
        // No memory for the layout: the memo goes back to the text it had (an empty one where
        // that was its control's own) and the new text is given up.
        if (m_memo->document() == document)
            m_memo->setDocument(ours ? old : nullptr);
        delete document;
        throw;
    }
    if (ours)
        delete old;
}

void setMemoText(QPlainTextEdit* memo, QString text, qsizetype linesOnTheirOwn)
{
    MemoTextWriter writer(memo, linesOnTheirOwn);
    writer.append(text);
    text = QString();
    writer.finish();
}

namespace {

// The text of one fragment as memoText gives it: the document's breaks as LF, and a stand-in that
// heads its fragment as the character it stands for.
void fragmentText(const QTextFragment& fragment, QString& piece)
{
    const qsizetype from = piece.size();
    piece += fragment.text();
    for (qsizetype i = from; i < piece.size(); ++i)
        if (piece[i] == QChar::LineSeparator || piece[i] == QChar::ParagraphSeparator)
            piece[i] = u'\n';
    // Only the stand-in heading its fragment is given back: what was typed after it took on its
    // format, but is the user's own text.
    const QVariant original = fragment.charFormat().property(originalCharacter);
    if (original.isValid() && piece.size() > from && piece[from] == memoStandIn)
        piece[from] = QChar(char16_t(original.toInt()));
}

}

QString memoText(const QPlainTextEdit* memo)
{
    const QTextDocument* document = memo->document();
    QString text = document->toRawText();
    if (!text.contains(QChar(memoStandIn))) {
        breaksToLineFeeds(text);
        return text;
    }
    text.clear();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin())
            text += u'\n';
        for (auto it = block.begin(); !it.atEnd(); ++it)
            fragmentText(it.fragment(), text);
    }
    return text;
}

void memoTextPieces(const QPlainTextEdit* memo, qsizetype pieceChars,
    const std::function<void(QStringView piece)>& put,
    const std::function<void(qint64 done, qint64 total)>& progress)
{
    const QTextDocument* document = memo->document();
    const qint64 total = document->characterCount();
    QString piece;
    piece.reserve(pieceChars + 1);
    const auto flush = [&](qint64 done) {
        if (piece.isEmpty())
            return;
        put(piece);
        piece.resize(0);
        if (progress)
            progress(done, total);
    };
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin())
            piece += u'\n';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // A fragment longer than a piece goes as a piece of its own, never with a whole piece
            // waiting beside it.
            if (piece.size() + fragment.length() > pieceChars)
                flush(fragment.position());
            fragmentText(fragment, piece);
        }
        if (piece.size() >= pieceChars)
            flush(block.position() + block.length());
    }
    flush(total);
    // A long fragment may have left the piece's buffer that long.
    piece = QString();
}
