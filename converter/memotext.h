#pragma once

#include "conversion.h"
#include "csvtable.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QHash>
#include <QString>
#include <QTextCursor>
#include <QWidget>

#include <memory>
#include <vector>

class QPlainTextEdit;
class QStackedLayout;
class QTextDocument;
class QTextLayout;

// Replaces the memo's text by text (lines ending in CR LF, LF or CR) in one go, fast enough for
// millions of lines. Every other character comes back from memoText as it stands: U+2028, U+2029,
// U+FDD0 and U+FDD1, which a text document would take for its own breaks, show as U+FFFD. A text
// document spends most of its time and memory on each paragraph it holds, so the lines go in as
// line breaks inside paragraphs of up to 64 lines each: they show, scroll and edit as lines all the
// same, and memoText gives each one back with its line end. The text goes into a fresh document
// with undo off; the user can edit and undo afterwards.
void setMemoText(QPlainTextEdit* memo, QString text);

// Puts a text handed over in pieces into the memo, exactly as setMemoText puts in the whole text
// (a CR LF may even be cut between two pieces). Only the memo's own copy of the text is ever
// whole, instead of that copy and the text beside it. The memo shows the text once finish() is
// called (or the writer is destroyed).
class MemoTextWriter {
public:
    explicit MemoTextWriter(QPlainTextEdit* memo);
    ~MemoTextWriter();
    MemoTextWriter(const MemoTextWriter&) = delete;
    MemoTextWriter& operator=(const MemoTextWriter&) = delete;

    // Adds the next piece; piece is changed in place.
    void append(QString& piece);
    void finish();

private:
    QPlainTextEdit* m_memo;
    QTextDocument* m_document;
    QTextCursor m_cursor;
    int m_lines = 0; // line ends since the last paragraph break
    bool m_afterCr = false; // the last piece ended in CR
    int m_serial = 0;
};

// The memo's text as the user left it: lines separated by LF, every character of the text put in
// (and of what the user typed) kept.
QString memoText(const QPlainTextEdit* memo);

// The text Process gives, kept as what makes it instead of as text: a copy of the table (which
// shares the file's cells with the grid and keeps the cells as they were, whatever is edited in the
// grid afterwards), the column order and the keys. A line is made when it is asked for, so a text
// of gigabytes costs only an index of a few bytes a record.
class LabelText {
public:
    LabelText(const CsvTable& table, const QList<int>& order, const QList<GroupKey>& keys);
    LabelText(const LabelText&) = delete;
    LabelText& operator=(const LabelText&) = delete;

    // The lines of the text as the memo shows them: the text split at CR LF, CR and LF. The last
    // line is the one after the last line end, empty when the text ends in one (as it always does
    // unless it is empty).
    qsizetype lineCount() const { return m_lineEnds[m_lineEnds.size() - 1] + 1; }
    QString line(qsizetype index) const;
    // The length of the longest line, in characters.
    qsizetype longestLine() const { return m_longest; }
    // The whole text as memoText gives it: lines separated by LF.
    QString text() const;
    // The table the text is made from (a copy of the one given).
    const CsvTable& table() const { return m_table; }
    // The text with its own line ends in pieces of whole records, in order; the piece may be
    // changed by put.
    void pieces(const std::function<void(QString& piece)>& put) const;

private:
    // The record holding line index and the index of its first line.
    int recordOfLine(qsizetype index, qsizetype& firstLine) const;

    CsvTable m_table;
    LabelTextRecords m_records;
    PackedOffsets
        m_lineEnds; // line ends before each record, then the total: rowCount() + 1 entries
    qsizetype m_longest = 0;
    // The last record asked for, with where each of its lines starts and ends.
    mutable int m_cachedRow = -1;
    mutable QString m_cachedText;
    mutable std::vector<std::pair<qsizetype, qsizetype>> m_cachedLines;
};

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

// The converter's memo: after Process it shows the text through a LabelTextView; the moment the
// user edits it (types, pastes, cuts, deletes), the text goes into a text document that the editor
// holds, with the cursor and selection where they were, and the memo is a plain text editor from
// then on, until the next Process. Both show the same font, lines and scroll bars.
class LabelMemo : public QWidget {
    Q_OBJECT
public:
    explicit LabelMemo(QWidget* parent = nullptr);

    // Shows the text that Process made, in place of whatever the memo held.
    void showLabelText(std::shared_ptr<const LabelText> text);
    // Empties the memo and lets go of the text it held.
    void clear();
    // Puts a text into the editor, as the user's own text.
    void setPlainText(const QString& text);
    // The memo's text as the user left it, lines separated by LF (memoText's text).
    QString toPlainText() const;
    // Writes the memo's text as the label data file (saveLabelText); the message when it fails.
    QString saveTo(const QString& path) const;
    // Whether the text is in the editor, because the user edited it.
    bool isEditing() const;
    // Whether the memo holds no text at all.
    bool isEmpty() const;
    // Moves the text into the editor (nothing when it is there already), with the view's cursor and
    // selection.
    void startEditing();

    LabelTextView* view() const { return m_view; }
    QPlainTextEdit* editor() const { return m_editor; }

protected:
    // Keys sent to the memo itself go to what shows the text.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void forwardKey(QKeyEvent* event);

    QStackedLayout* m_stack;
    LabelTextView* m_view;
    QPlainTextEdit* m_editor;
    bool m_forwarding = false;
};
