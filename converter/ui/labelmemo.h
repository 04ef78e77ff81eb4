#pragma once

#include "labeltextview.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QPlainTextEdit;
class QStackedLayout;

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
    // Writes the memo's text as the label data file (saveLabelText), piece by piece, never as one
    // whole copy; the message when it fails, for want of memory too (the file then stays as it
    // was). progress, when given, hears the share done.
    QString saveTo(const QString& path,
        const std::function<void(qint64 done, qint64 total)>& progress = {}) const;
    // Whether the text is in the editor, because the user edited it.
    bool isEditing() const;
    // Whether the memo holds no text at all.
    bool isEmpty() const;
    // Moves the text into the editor (nothing when it is there already), with the view's cursor and
    // selection.
    void startEditing();

    // How many of the first lines the editor holds each in a paragraph of its own (see
    // setMemoText); fewer let a small text reach the paragraphs of many lines.
    void setLinesOnTheirOwn(qsizetype lines) { m_linesOnTheirOwn = lines; }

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
    qsizetype m_linesOnTheirOwn;
};
