#include "labelmemo.h"
#include "busywork.h"
#include "memotextwriter.h"
#include "prompt.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <new>

namespace {

// The input that can hand the text to the editor or copy it (keys, clicks, the context menu and the
// menu's own keys and clicks) goes through here: the work it starts may take long (the busy cursor
// shows) and may find no memory for a text of gigabytes. Then the user is told, and the memo keeps
// what it showed: the hand-over throws away the editor's half-made text, and no exception goes on
// into the event loop. A command chosen from the menu so runs as the same command by key does.
class MemoInputGuard : public QObject {
public:
    explicit MemoInputGuard(LabelMemo* memo)
        : QObject(memo)
        , m_memo(memo)
    {
    }

    // Copying or cutting this many characters or lines and more takes long enough to show.
    static constexpr qsizetype largeSelection = 1 << 20;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ContextMenu:
            if (m_inside || qobject_cast<QMenu*>(watched))
                return false;
            showMenu(watched, *static_cast<QContextMenuEvent*>(event));
            event->accept();
            return true;
        case QEvent::Hide:
            // A menu closes before its command runs: the busy cursor shows, and the window is
            // drawn where the menu lay, once it is gone.
            if (m_longStepOnHide && qobject_cast<QMenu*>(watched)) {
                m_longStepOnHide = false;
                BusyWork::longStepAhead();
            }
            return false;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::InputMethod:
            break;
        default:
            return false;
        }
        if (m_inside)
            return false;
        m_inside = true;
        bool failed = false;
        {
            BusyWork busy(m_memo->window());
            if (copiesMuch(watched, event)) {
                if (qobject_cast<QMenu*>(watched))
                    m_longStepOnHide = true;
                else
                    BusyWork::longStepAhead();
            }
            try {
                QCoreApplication::sendEvent(watched, event);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
            m_longStepOnHide = false;
        }
        m_inside = false;
        if (failed)
            prompt().error(QStringLiteral("There is not enough memory to edit or copy so large a "
                                          "text. The memo keeps the text as it was; it can still "
                                          "be saved."));
        // Handled here in full, passed on to the parents included.
        event->accept();
        return true;
    }

private:
    // The menu of the view or the editor that watched belongs to, shown where the event says; its
    // input comes here too.
    void showMenu(QObject* watched, const QContextMenuEvent& event)
    {
        QMenu* menu = nullptr;
        if (watched == m_memo->view() || watched == m_memo->view()->viewport())
            menu = m_memo->view()->createStandardContextMenu();
        else
            menu = m_memo->editor()->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->installEventFilter(this);
        menu->popup(event.globalPos());
    }

    // The action of menu that event would trigger, if any.
    static const QAction* menuAction(const QMenu* menu, const QEvent* event)
    {
        if (event->type() == QEvent::MouseButtonRelease)
            return menu->actionAt(static_cast<const QMouseEvent*>(event)->position().toPoint());
        if (event->type() != QEvent::KeyPress)
            return nullptr;
        const int key = static_cast<const QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space
            || key == Qt::Key_Select)
            return menu->activeAction();
        for (const QAction* action : menu->actions()) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
            if (!mnemonic.isEmpty() && mnemonic[0].key() == key)
                return action;
        }
        return nullptr;
    }

    // Whether event copies or cuts a selection large enough to take long.
    static bool copiesMuch(QObject* watched, const QEvent* event)
    {
        QObject* target = watched;
        if (const auto* menu = qobject_cast<const QMenu*>(watched)) {
            const QAction* action = menuAction(menu, event);
            if (!action
                || (action->objectName() != QLatin1String("edit-copy")
                    && action->objectName() != QLatin1String("edit-cut")))
                return false;
            target = menu->parentWidget();
        } else {
            if (event->type() != QEvent::KeyPress)
                return false;
            const auto* key = static_cast<const QKeyEvent*>(event);
            if (!key->matches(QKeySequence::Copy) && !key->matches(QKeySequence::Cut))
                return false;
        }
        if (const auto* view = dynamic_cast<const LabelTextView*>(target))
            return std::abs(view->cursor().line - view->anchor().line) >= largeSelection / 16;
        if (const auto* editor = qobject_cast<const QPlainTextEdit*>(target)) {
            const QTextCursor cursor = editor->textCursor();
            return cursor.selectionEnd() - cursor.selectionStart() >= largeSelection;
        }
        return false;
    }

    LabelMemo* m_memo;
    bool m_inside = false;
    bool m_longStepOnHide = false;
};

}

LabelMemo::LabelMemo(QWidget* parent)
    : QWidget(parent)
    , m_stack(new QStackedLayout(this))
    , m_view(new LabelTextView(this))
    , m_editor(new QPlainTextEdit(this))
    , m_linesOnTheirOwn(memoLinesOnTheirOwn)
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_editor);
    m_stack->setCurrentWidget(m_view);
    setFocusProxy(m_view);
    auto* guard = new MemoInputGuard(this);
    for (QAbstractScrollArea* area : { static_cast<QAbstractScrollArea*>(m_view),
             static_cast<QAbstractScrollArea*>(m_editor) }) {
        area->installEventFilter(guard);
        area->viewport()->installEventFilter(guard);
    }
}

void LabelMemo::clear()
{
    m_view->setText(nullptr);
    setMemoText(m_editor, QString());
    m_stack->setCurrentWidget(m_view);
    setFocusProxy(m_view);
}

void LabelMemo::showLabelText(std::shared_ptr<const LabelText> text)
{
    const bool hadFocus = hasFocus();
    clear();
    m_view->setText(std::move(text));
    if (hadFocus)
        m_view->setFocus();
}

void LabelMemo::setPlainText(const QString& text)
{
    m_view->setText(nullptr);
    setMemoText(m_editor, text, m_linesOnTheirOwn);
    m_stack->setCurrentWidget(m_editor);
    setFocusProxy(m_editor);
}

bool LabelMemo::isEditing() const { return m_stack->currentWidget() == m_editor; }

bool LabelMemo::isEmpty() const
{
    if (isEditing())
        return m_editor->document()->isEmpty();
    const LabelText* text = m_view->text();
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

QString LabelMemo::saveTo(
    const QString& path, const std::function<void(qint64 done, qint64 total)>& progress) const
{
    // Pieces of a megabyte or so: the text is converted and written one piece at a time, and a
    // failure leaves the file as it was with no temporary beside it (saveLabelText).
    constexpr qsizetype pieceChars = 1 << 20;
    try {
        const LabelText* text = m_view->text();
        if (isEditing() || !text)
            return saveLabelText(
                path, [this, &progress](const std::function<void(QStringView)>& put) {
                    memoTextPieces(m_editor, pieceChars, put, progress);
                });
        return saveLabelText(path, [text, &progress](const std::function<void(QStringView)>& put) {
            text->pieces([&put](QString& piece) { put(piece); }, progress);
        });
    } catch (const std::bad_alloc&) {
        return QStringLiteral("There is not enough memory to save the text to \"%1\". The file is "
                              "left as it was; the memo keeps the text.")
            .arg(path);
    }
}

namespace {

// The editor's place of a line and column, its paragraphs starting at the lines of starts
// (MemoTextWriter::paragraphStarts).
int documentPosition(
    const QTextDocument* document, const std::vector<qsizetype>& starts, LabelTextView::Place place)
{
    const auto after = std::upper_bound(starts.begin(), starts.end(), place.line);
    const qsizetype paragraph = std::max<qsizetype>(0, after - starts.begin() - 1);
    const QTextBlock block = document->findBlockByNumber(int(paragraph));
    if (!block.isValid())
        return document->characterCount() - 1;
    const QString text = block.text();
    qsizetype start = 0;
    for (qsizetype skip = place.line - starts[size_t(paragraph)]; skip > 0; --skip) {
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
    const bool hadFocus = m_view->hasFocus();
    const LabelTextView::Place anchor = m_view->anchor();
    const LabelTextView::Place cursor = m_view->cursor();
    const qsizetype top = m_view->firstVisibleLine();
    const int left = m_view->horizontalScrollBar()->value();
    const qreal x = m_view->verticalMovementX();
    std::vector<qsizetype> starts;
    {
        MemoTextWriter writer(m_editor, m_linesOnTheirOwn);
        if (const LabelText* text = m_view->text())
            text->pieces([&writer](QString& piece) { writer.append(piece); });
        writer.finish();
        starts = writer.paragraphStarts();
    }
    m_view->setText(nullptr);
    QTextCursor place(m_editor->document());
    place.setPosition(documentPosition(m_editor->document(), starts, anchor));
    place.setPosition(
        documentPosition(m_editor->document(), starts, cursor), QTextCursor::KeepAnchor);
    // Up and Down go on from the x they kept in the view.
    if (x >= 0)
        place.setVerticalMovementX(int(x));
    m_editor->setTextCursor(place);
    m_stack->setCurrentWidget(m_editor);
    setFocusProxy(m_editor);
    m_editor->verticalScrollBar()->setValue(int(std::min<qsizetype>(top, INT_MAX)));
    m_editor->horizontalScrollBar()->setValue(left);
    m_editor->ensureCursorVisible();
    if (hadFocus)
        m_editor->setFocus();
}
