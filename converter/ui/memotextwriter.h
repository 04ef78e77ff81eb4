#pragma once

#include <QString>
#include <QTextCursor>

#include <functional>
#include <vector>

class QPlainTextEdit;
class QTextDocument;

// The editor holds the memo's first lines each in a paragraph of its own, as a plain editor
// does, and the lines after them at most memoLinesPerParagraph to a paragraph (see setMemoText).
constexpr qsizetype memoLinesOnTheirOwn = 1 << 15;
constexpr int memoLinesPerParagraph = 64;
// What the memo shows in place of a character that a text document takes for its own break.
constexpr char16_t memoStandIn = 0xFFFD;
// Whether a text document takes c for one of its own breaks.
bool isDocumentBreak(char16_t c);

// Replaces the memo's text by text (lines ending in CR LF, LF or CR) in one go, fast enough for
// millions of lines. Every other character comes back from memoText as it stands: U+2028, U+2029,
// U+FDD0 and U+FDD1, which a text document would take for its own breaks, show as U+FFFD. The
// first 32,768 lines each make a paragraph, as in a plain editor, which then draws and edits them
// as its own to the pixel. A text document spends most of its time and memory on each paragraph it
// holds (about 5 us and 470 bytes), so the lines after those go in as line breaks inside
// paragraphs of up to 64 lines each: they show, scroll and edit as lines all the same, and
// memoText gives each one back with its line end, but a line's place can differ from a plain
// editor's by a pixel. Such a paragraph holds only lines of one direction (as
// QString::isRightToLeft tells it), so that each line is laid out in the direction a plain editor
// gives it. The text goes into a fresh document with undo off; the user can edit and undo
// afterwards.
// linesOnTheirOwn is how many of the first lines make a paragraph each.
void setMemoText(
    QPlainTextEdit* memo, QString text, qsizetype linesOnTheirOwn = memoLinesOnTheirOwn);

// Puts a text handed over in pieces into the memo, exactly as setMemoText puts in the whole text
// (a CR LF may even be cut between two pieces). Only the memo's own copy of the text is ever
// whole, instead of that copy and the text beside it. The memo shows the text once finish() is
// called (or the writer is destroyed). Should a piece fail (no memory), the exception leaves the
// writer and the text it made so far is thrown away: the memo keeps the text it had.
class MemoTextWriter {
public:
    explicit MemoTextWriter(QPlainTextEdit* memo, qsizetype linesOnTheirOwn = memoLinesOnTheirOwn);
    // Finishes the text, which may find no memory: the exception then leaves the destructor.
    ~MemoTextWriter() noexcept(false);
    MemoTextWriter(const MemoTextWriter&) = delete;
    MemoTextWriter& operator=(const MemoTextWriter&) = delete;

    // Adds the next piece; piece is changed in place.
    void append(QString& piece);
    void finish();
    // The number of the first line of each paragraph of the text put in, in order (the first is
    // 0).
    const std::vector<qsizetype>& paragraphStarts() const { return m_paragraphStarts; }

    // A character that a text document would take for its own break, at its place in a piece.
    struct Kept {
        qsizetype position;
        char16_t character;
    };

private:
    void toDocumentLineBreaks(QString& text, std::vector<Kept>& kept, char16_t& lead);
    // The break before the next line, which is right to left or not.
    char16_t lineBreakBefore(bool rightToLeft);

    QPlainTextEdit* m_memo;
    QTextDocument* m_document;
    QTextCursor m_cursor;
    qsizetype m_linesOnTheirOwn;
    int m_lines = 0; // line ends since the last paragraph break
    qsizetype m_line = 0; // line ends so far
    bool m_afterCr = false; // the last piece ended in CR
    bool m_breakPending = false; // the last piece ended in a line end, not yet put in
    bool m_started = false; // the first line's direction is known
    bool m_rightToLeft = false; // the direction of the paragraph being filled
    std::vector<qsizetype> m_paragraphStarts { 0 };
    int m_serial = 0;
    int m_exceptions = 0; // uncaught exceptions when the writer was made
};

// The memo's text as the user left it: lines separated by LF, every character of the text put in
// (and of what the user typed) kept.
QString memoText(const QPlainTextEdit* memo);

// memoText's text handed to put in pieces of about pieceChars characters (a longer run of the
// document's text, which it holds as one, comes as one piece), in order, so that the whole text is
// never copied at once. progress, when given, hears the characters done so far out of the whole.
void memoTextPieces(const QPlainTextEdit* memo, qsizetype pieceChars,
    const std::function<void(QStringView piece)>& put,
    const std::function<void(qint64 done, qint64 total)>& progress = {});
