// The memo's view and a plain text editor take the same keys and mouse events on the same text:
// afterwards the text, the cursor and the selection are the same, and so is the text saved.
#include "converterfixture.h"
#include "csvtable.h"
#include "labelmemo.h"
#include "labeltext.h"
#include "memotextwriter.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QEventLoop>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <variant>

namespace {

struct Text {
    const char* name;
    QString text;
};

QString manyLines()
{
    QStringList lines;
    for (int i = 0; i < 90; ++i)
        lines << QString("Line %1 ").arg(i).repeated(i % 4);
    return lines.join('\n');
}

const Text texts[] = {
    { "Ascii", "Mr John Smith\n1\nLeeds Road\nLS1 4AB" },
    { "Emoji",
        QString::fromUtf8("A\xF0\x9F\x91\x8D"
                          "B\nx\xF0\x9F\x91\x8D\xF0\x9F\x91\x8Dy z") },
    { "CombiningAccent", QString::fromUtf8("Cafe\xCC\x81 au lait\nna\xCC\x88ive") },
    { "Cjk",
        QString::fromUtf8("\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD \xE5\x8D\x83\xE4\xBB\xA3"
                          "\n\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\x8B\xE3\x81\xAA") },
    { "RightToLeft",
        QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D abc"
                          "\nab \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D") },
    { "MixedLines",
        QString::fromUtf8("Mr John Smith\n\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc\n"
                          "A\xF0\x9F\x91\x8D"
                          "B Cafe\xCC\x81\n\xE6\x9D\xB1\xE4\xBA\xAC Tokyo") },
    { "EmptyLines", "\n\nabc\n\n\ndefgh\n" },
    { "LongLine", QString("word ").repeated(20000) },
    { "ManyLines", manyLines() },
};

// A point in the viewport: on a line from the top, at x.
struct Spot {
    int line;
    int x;
};

constexpr Spot on(int line, int x) { return { line, x }; }

QPoint pointOf(Spot spot)
{
    const int height = QFontMetrics(QApplication::font()).lineSpacing();
    return { spot.x, 4 + spot.line * height + height / 2 };
}

// One step of a sequence.
struct Key {
    int key;
    Qt::KeyboardModifiers modifiers = {};
};
struct Type {
    QString text;
};
struct Click {
    Spot at;
    Qt::KeyboardModifiers modifiers = {};
};
struct DoubleClick {
    Spot at;
};
struct Drag {
    Spot from;
    Spot to;
};
struct MiddleClick {
    Spot at;
};
struct Drop {
    Spot at;
};
// Text of another program dragged over the text, then away again.
struct DragOver {
    Spot at;
};
struct DragAway { };
// Notches of the mouse wheel at a spot: down when positive, Shift for sideways.
struct Wheel {
    Spot at;
    int notches;
    Qt::KeyboardModifiers modifiers = {};
};
using Step = std::variant<Key, Type, Click, DoubleClick, Drag, MiddleClick, Drop, DragOver,
    DragAway, Wheel>;

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

constexpr auto shift = Qt::ShiftModifier;
constexpr auto control = Qt::ControlModifier;

const Sequence sequences[] = {
    { "RightRightType", { Key { Qt::Key_Right }, Key { Qt::Key_Right }, Type { "X" } } },
    { "ShiftRightTypeOver",
        { Key { Qt::Key_Right, shift }, Key { Qt::Key_Right, shift }, Key { Qt::Key_Right, shift },
            Type { "Y" } } },
    { "EndLeftType",
        { Key { Qt::Key_End }, Key { Qt::Key_Left }, Key { Qt::Key_Left }, Type { "X" } } },
    { "ShiftLeftBackspace",
        { Key { Qt::Key_Down }, Key { Qt::Key_End }, Key { Qt::Key_Left, shift },
            Key { Qt::Key_Left, shift }, Key { Qt::Key_Backspace } } },
    { "LeftCollapsesSelection",
        { Key { Qt::Key_Right }, Key { Qt::Key_Right, shift }, Key { Qt::Key_Right, shift },
            Key { Qt::Key_Left }, Type { "X" } } },
    { "WordStepsDelete",
        { Key { Qt::Key_Right, control }, Key { Qt::Key_Right, control },
            Key { Qt::Key_Left, control | shift }, Key { Qt::Key_Delete } } },
    { "WordStepsBackAcrossLines",
        { Key { Qt::Key_Down }, Key { Qt::Key_Left, control }, Key { Qt::Key_Left, control },
            Key { Qt::Key_Right, control | shift }, Type { "W" } } },
    { "DownDownKeepsX",
        { Key { Qt::Key_Right }, Key { Qt::Key_Right }, Key { Qt::Key_Right },
            Key { Qt::Key_Right }, Key { Qt::Key_Right }, Key { Qt::Key_Right },
            Key { Qt::Key_Right }, Key { Qt::Key_Right }, Key { Qt::Key_Down },
            Key { Qt::Key_Down }, Type { "X" } } },
    { "EndDownUpKeepsX",
        { Key { Qt::Key_End }, Key { Qt::Key_Down }, Key { Qt::Key_Down }, Key { Qt::Key_Up },
            Key { Qt::Key_Up, shift }, Type { "X" } } },
    { "UpAtTopDownAtBottom",
        { Key { Qt::Key_Up }, Key { Qt::Key_Right }, Key { Qt::Key_End, control },
            Key { Qt::Key_Down, shift }, Type { "X" } } },
    { "PageDownPageUp",
        { Key { Qt::Key_Right }, Key { Qt::Key_PageDown }, Key { Qt::Key_PageDown },
            Key { Qt::Key_PageUp }, Key { Qt::Key_PageDown, shift }, Type { "X" } } },
    { "HomeShiftEndDelete",
        { Key { Qt::Key_Down }, Key { Qt::Key_End }, Key { Qt::Key_Home },
            Key { Qt::Key_End, shift }, Key { Qt::Key_Delete } } },
    { "DocumentEndsSelect",
        { Key { Qt::Key_End, control }, Key { Qt::Key_Up, shift }, Key { Qt::Key_Home, control },
            Key { Qt::Key_End, control | shift }, Key { Qt::Key_Left }, Type { "X" } } },
    { "ClickType", { Click { on(1, 30) }, Type { "X" } } },
    { "ClickFarRightType", { Click { on(0, 300) }, Key { Qt::Key_Left }, Type { "X" } } },
    { "ShiftClickDelete",
        { Click { on(0, 15) }, Click { on(1, 50), shift }, Key { Qt::Key_Delete } } },
    { "DragSelectType", { Drag { on(0, 10), on(1, 40) }, Type { "X" } } },
    { "DoubleClickType", { DoubleClick { on(0, 20) }, Type { "X" } } },
    { "DoubleClickBackspace", { DoubleClick { on(1, 12) }, Key { Qt::Key_Backspace } } },
    { "DragTheSelection",
        { Key { Qt::Key_Right, shift }, Key { Qt::Key_Right, shift }, Key { Qt::Key_Right, shift },
            Drag { on(0, 8), on(1, 60) }, Type { "Z" } } },
    { "MiddleClickPaste", { Click { on(0, 5) }, MiddleClick { on(1, 20) } } },
    { "WheelClickType",
        { Wheel { on(2, 20), 2 }, Wheel { on(2, 20), -1 }, Wheel { on(1, 20), 3, shift },
            Click { on(3, 25) }, Type { "X" } } },
    { "PassingDragType",
        { Key { Qt::Key_Right, shift }, DragOver { on(1, 30) }, DragOver { on(0, 50) }, DragAway {},
            Type { "X" } } },
    { "DropText",
        { Key { Qt::Key_Right, shift }, Key { Qt::Key_Right, shift }, Drop { on(1, 30) } } },
};

// Where keys and mouse events go: what shows the text.
struct Target {
    LabelMemo* memo = nullptr;
    QPlainTextEdit* editor = nullptr;
    QWidget* keys() const
    {
        if (editor)
            return editor;
        return memo->isEditing() ? static_cast<QWidget*>(memo->editor()) : memo->view();
    }
    QWidget* mouse() const
    {
        if (editor)
            return editor->viewport();
        return memo->isEditing() ? memo->editor()->viewport() : memo->view()->viewport();
    }
};

// On an X display the drags and drops go through the real pointer.
bool onXDisplay() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// What the Drop step drops.
const QString droppedText = QStringLiteral("dropped");

// Text of another program's drag, as the widgets see it (no drag runs offscreen).
QMimeData& draggedText()
{
    static QMimeData data;
    data.setText(droppedText);
    return data;
}
constexpr Qt::DropActions dragActions = Qt::CopyAction | Qt::MoveAction;

// That text dragged over target, its events sent straight to the widget: entering, then moving to
// at.
void dragOver(QWidget* target, QPoint at)
{
    QDragEnterEvent enter(at, dragActions, &draggedText(), Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, dragActions, &draggedText(), Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
}

// A drop as that drag would end.
void drop(QWidget* target, QPoint at)
{
    dragOver(target, at);
    QDropEvent dropped(at, dragActions, &draggedText(), Qt::LeftButton, {});
    QApplication::sendEvent(target, &dropped);
}

QString textOf(const Target& target)
{
    return target.editor ? target.editor->toPlainText() : target.memo->toPlainText();
}

// The selected text and where it starts.
struct Selection {
    qsizetype start = 0;
    QString text;
};

Selection selectionOf(const Target& target)
{
    if (!target.editor && !target.memo->isEditing()) {
        const LabelTextView* view = target.memo->view();
        const QString whole = textOf(target);
        return { std::min(textOffset(whole, view->anchor()), textOffset(whole, view->cursor())),
            view->selectedText() };
    }
    const QTextCursor cursor
        = (target.editor ? target.editor : target.memo->editor())->textCursor();
    return { cursor.selectionStart(),
        cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n') };
}

// Whether after is before with piece put in at some place.
bool inserted(const QString& before, const QString& piece, const QString& after)
{
    if (after.size() != before.size() + piece.size())
        return false;
    // The place is no further than the common start of both texts, and no nearer than their
    // common end allows.
    qsizetype head = 0;
    while (head < before.size() && after[head] == before[head])
        ++head;
    qsizetype tail = 0;
    while (
        tail < before.size() && after[after.size() - 1 - tail] == before[before.size() - 1 - tail])
        ++tail;
    for (qsizetype at = std::max<qsizetype>(0, before.size() - tail); at <= head; ++at) {
        if (QStringView(after).mid(at, piece.size()) == piece)
            return true;
    }
    return false;
}

// Whether after is before with the selection taken out and put back elsewhere.
bool moved(const QString& before, const Selection& selection, const QString& after)
{
    const qsizetype size = selection.text.size();
    return size > 0 && after != before
        && QStringView(before).mid(selection.start, size) == selection.text
        && inserted(before.left(selection.start) + before.mid(selection.start + size),
            selection.text, after);
}

// A press with the real pointer activates its window, and the active window draws its cursor (a
// right-to-left line's cursor shows its direction even with no width): the window that was active
// before is made so again, so that the memo and the editor are drawn alike. With none active
// before, a window of no size elsewhere takes the activation and gives it up as it goes.
void restoreActiveWindow(QWidget* before)
{
    if (QApplication::activeWindow() == before)
        return;
    if (before) {
        before->activateWindow();
    } else {
        QWidget elsewhere;
        elsewhere.setGeometry(
            QRect(QGuiApplication::primaryScreen()->geometry().bottomRight(), QSize(1, 1)));
        elsewhere.show();
        elsewhere.activateWindow();
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &elsewhere; }))
            ADD_FAILURE() << "no other window could be made active";
    }
    if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == before; }))
        ADD_FAILURE() << "the window active before the drag is not active again";
}

// Raises the window of area and waits until the real pointer at point (in area) would be on it.
// No window manager runs: the memo's window and the editor's lie on each other.
bool bringUnderPointer(QWidget* area, QPoint point)
{
    QWidget* window = area->window();
    window->raise();
    if (!QTest::qWaitForWindowExposed(window)) {
        ADD_FAILURE() << "the window is not exposed on the X display";
        return false;
    }
    const QPoint global = area->mapToGlobal(point);
    if (!QTest::qWaitFor([&] { return QApplication::widgetAt(global) == area; })) {
        ADD_FAILURE() << "the window is not the one under the pointer at " << global.x() << ","
                      << global.y();
        return false;
    }
    return true;
}

// A drag with the real X pointer, from and to global points: QTest's events never reach the X
// server, and QDrag's own event loop listens to it. xdotool moves the pointer (XTest) while this
// waits in an event loop, so that QDrag::exec's loop, nested in it, takes the real motion and
// release; the drop then arrives as on a user's desktop. Afterwards the pointer rests away from
// the memo and the editor. Whether the drag ended.
bool dragThePointer(QPoint from, QPoint to)
{
    static const QString xdotool = QStandardPaths::findExecutable("xdotool");
    if (xdotool.isEmpty()) {
        ADD_FAILURE() << "xdotool is not installed: a drag on an X display needs the real pointer "
                         "(tools/bootstrap.sh installs it)";
        return false;
    }
    const auto at = [](QPoint point) {
        return QStringList { "mousemove", QString::number(point.x()), QString::number(point.y()) };
    };
    // First just the drag distance, which starts no drag yet (Qt starts one beyond it), as a hand
    // moves; then on in steps, with time between them for the drag to start.
    const QPoint first = from + QPoint(QApplication::startDragDistance(), 0);
    QStringList arguments = at(from) + QStringList { "sleep", "0.05", "mousedown", "1" };
    arguments << QStringList { "sleep", "0.03" } << at(first);
    constexpr int steps = 6;
    for (int i = 1; i <= steps; ++i)
        arguments << QStringList { "sleep", "0.03" } << at(first + (to - first) * i / steps);
    arguments << QStringList { "sleep", "0.05", "mouseup", "1", "sleep", "0.03" }
              << at(QGuiApplication::primaryScreen()->geometry().bottomRight());

    QProcess pointer;
    QEventLoop loop;
    bool stuck = false;
    QObject::connect(&pointer, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&pointer, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, [&] {
        // A drag that never ends would hang the run: it ends here, and the row fails.
        stuck = true;
        QDrag::cancel();
        pointer.kill();
        loop.quit();
    });
    pointer.start(xdotool, arguments);
    loop.exec();
    if (pointer.exitStatus() != QProcess::NormalExit || pointer.exitCode() != 0)
        ADD_FAILURE() << "xdotool failed: " << pointer.readAllStandardError().toStdString();
    // The release may still be on its way from the X server.
    if (!QTest::qWaitFor([] { return QGuiApplication::mouseButtons() == Qt::NoButton; }))
        stuck = true;
    QCoreApplication::processEvents();
    EXPECT_FALSE(stuck) << "the drag did not end";
    return !stuck;
}

// The Drag step with the real pointer, on the X display.
void realDrag(const Target& target, const Drag& drag)
{
    QWidget* area = target.mouse();
    if (!bringUnderPointer(area, pointOf(drag.from)))
        return;
    QWidget* const active = QApplication::activeWindow();
    const QString before = textOf(target);
    const Selection selected = selectionOf(target);
    if (!dragThePointer(area->mapToGlobal(pointOf(drag.from)), area->mapToGlobal(pointOf(drag.to))))
        return;
    // What the user types next goes where the text now is.
    EXPECT_EQ(QApplication::focusWidget(), target.keys())
        << "the keys go elsewhere after the drag: "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                        : "nowhere");
    restoreActiveWindow(active);

    // A drag from inside the selection moves it, unless it is let go inside the selection itself. A
    // drag that drops nothing fails here: offscreen, every drag is such a one.
    if (!selected.text.isEmpty()) {
        const QString after = textOf(target);
        if (after == before) {
            // The text as it was: the place let go of, in the text as it was, is in the selection.
            QPlainTextEdit* shown = target.editor ? target.editor
                : target.memo->isEditing()        ? target.memo->editor()
                                                  : nullptr;
            const qsizetype dropped
                = shown ? shown->cursorForPosition(pointOf(drag.to)).position() : -1;
            EXPECT_TRUE(
                dropped >= selected.start && dropped <= selected.start + selected.text.size())
                << "the drag did not move \"" << selected.text.toStdString() << "\" at "
                << selected.start;
        } else {
            EXPECT_TRUE(moved(before, selected, after))
                << "the drag did not move \"" << selected.text.toStdString() << "\" at "
                << selected.start << " but made \"" << after.left(200).toStdString() << "\"";
        }
    }
}

// Another window that text is dragged from, as from another program: a drag of the text "dropped"
// starts once the mouse moves with the button down.
class DropSource : public QWidget {
public:
    // Beside the window of the widget that it drops on.
    explicit DropSource(const QWidget* target)
    {
        setWindowFlag(Qt::FramelessWindowHint);
        const QRect beside = target->window()->frameGeometry();
        const bool roomRight = beside.right() + 100 < target->screen()->geometry().right();
        setGeometry(roomRight ? beside.right() + 20 : beside.left() - 80, beside.top(), 60, 30);
    }

protected:
    void mousePressEvent(QMouseEvent*) override { m_pressed = true; }
    void mouseMoveEvent(QMouseEvent*) override
    {
        if (!m_pressed)
            return;
        m_pressed = false;
        auto* data = new QMimeData;
        data->setText(droppedText);
        // Qt deletes the drag once it is over.
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction | Qt::MoveAction);
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_pressed = false; }

private:
    bool m_pressed = false;
};

// The Drop step with the real pointer, from another window of the program, on the X display.
void realDrop(const Target& target, const Drop& drop)
{
    QWidget* area = target.mouse();
    DropSource source(area);
    source.show();
    if (!bringUnderPointer(area, pointOf(drop.at))
        || !bringUnderPointer(&source, source.rect().center()))
        return;
    QWidget* const active = QApplication::activeWindow();
    const QString before = textOf(target);
    const bool ended = dragThePointer(
        source.mapToGlobal(source.rect().center()), area->mapToGlobal(pointOf(drop.at)));
    source.hide();
    restoreActiveWindow(active);
    if (ended) {
        EXPECT_TRUE(inserted(before, droppedText, textOf(target)))
            << "the text dragged from another window is not in the text: \""
            << textOf(target).left(200).toStdString() << "\"";
    }
}

void runStep(const Target& target, const Step& step)
{
    {
        if (const auto* key = std::get_if<Key>(&step)) {
            QTest::keyClick(target.keys(), Qt::Key(key->key), key->modifiers);
        } else if (const auto* type = std::get_if<Type>(&step)) {
            QTest::keyClicks(target.keys(), type->text);
        } else if (const auto* click = std::get_if<Click>(&step)) {
            QTest::mouseClick(target.mouse(), Qt::LeftButton, click->modifiers, pointOf(click->at));
        } else if (const auto* twice = std::get_if<DoubleClick>(&step)) {
            QTest::mouseDClick(target.mouse(), Qt::LeftButton, {}, pointOf(twice->at));
        } else if (const auto* drag = std::get_if<Drag>(&step)) {
            if (onXDisplay()) {
                realDrag(target, *drag);
                return;
            }
            // Offscreen, QDrag::exec ends at once: a drag of the selection drops nothing.
            const QPoint from = pointOf(drag->from);
            const QPoint to = pointOf(drag->to);
            QTest::mousePress(target.mouse(), Qt::LeftButton, {}, from);
            QTest::mouseMove(target.mouse(), (from + to) / 2);
            QTest::mouseMove(target.mouse(), to);
            QTest::mouseRelease(target.mouse(), Qt::LeftButton, {}, to);
        } else if (const auto* middle = std::get_if<MiddleClick>(&step)) {
            QTest::mouseClick(target.mouse(), Qt::MiddleButton, {}, pointOf(middle->at));
        } else if (const auto* wheel = std::get_if<Wheel>(&step)) {
            QWidget* area = target.mouse();
            const QPointF at = pointOf(wheel->at);
            QWheelEvent event(at, area->mapToGlobal(at), QPoint(), QPoint(0, -120 * wheel->notches),
                Qt::NoButton, wheel->modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(area, &event);
        } else if (const auto* over = std::get_if<DragOver>(&step)) {
            dragOver(target.mouse(), pointOf(over->at));
        } else if (std::holds_alternative<DragAway>(step)) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(target.mouse(), &leave);
        } else if (const auto* dropping = std::get_if<Drop>(&step)) {
            if (onXDisplay())
                realDrop(target, *dropping);
            else
                drop(target.mouse(), pointOf(dropping->at));
        }
    }
}

struct Result {
    QString text;
    int anchor;
    int position;
    bool operator==(const Result&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Result& result)
{
    QString shown = result.text.size() > 200 ? result.text.left(200) + "..." : result.text;
    shown.replace('\n', "\\n");
    return out << '"' << shown.toStdString() << "\" anchor " << result.anchor << " cursor "
               << result.position;
}

Result resultOf(const QPlainTextEdit& editor)
{
    const QTextCursor cursor = editor.textCursor();
    return { editor.toPlainText(), cursor.anchor(), cursor.position() };
}

Result resultOf(const LabelMemo& memo)
{
    const QString text = memo.toPlainText();
    if (memo.isEditing()) {
        const QTextCursor cursor = memo.editor()->textCursor();
        return { text, cursor.anchor(), cursor.position() };
    }
    return { text, textOffset(text, memo.view()->anchor()),
        textOffset(text, memo.view()->cursor()) };
}

// What widget shows, without the cursor of any editor in it: the cursor blinks only in the
// active window, and even at width 0 it draws its direction mark on a line of both directions.
QImage withoutCursor(QWidget* widget, const QList<QPlainTextEdit*>& editors)
{
    QList<bool> readOnly;
    for (QPlainTextEdit* editor : editors) {
        readOnly << editor->isReadOnly();
        editor->setReadOnly(true);
    }
    QImage picture = widget->grab().toImage();
    for (qsizetype i = 0; i < editors.size(); ++i)
        editors[i]->setReadOnly(readOnly[i]);
    return picture;
}

QImage textPicture(QPlainTextEdit* editor) { return withoutCursor(editor->viewport(), { editor }); }

// What the memo shows: its editor's text, or the view's lines, drawn by the view's own editor.
QImage textPicture(LabelMemo& memo)
{
    if (memo.isEditing())
        return textPicture(memo.editor());
    return withoutCursor(memo.view()->viewport(), memo.view()->findChildren<QPlainTextEdit*>());
}

class MemoView : public ConverterTest,
                 public ::testing::WithParamInterface<std::tuple<Text, Sequence>> { };

TEST_P(MemoView, BehavesAsTheEditor)
{
    const auto& [text, sequence] = GetParam();
    const bool middle = std::any_of(sequence.steps.begin(), sequence.steps.end(),
        [](const Step& step) { return std::holds_alternative<MiddleClick>(step); });
    if (middle && !QApplication::clipboard()->supportsSelection())
        GTEST_SKIP() << "this platform has no selection clipboard: middle-click pastes nothing";
    if (middle)
        QApplication::clipboard()->setText("pasted", QClipboard::Selection);

    // The text as Process makes it: one record whose one field holds the lines.
    CsvTable table;
    ASSERT_EQ(readCsv("A\nx\n", {}, table), CsvOpenResult::Ok);
    table.setCell(0, 0, text.text);
    auto label = std::make_shared<const LabelText>(
        table, QList<int> { 0 }, QList<GroupKey> { QString("1") });
    const QString whole = label->text();

    LabelMemo memo;
    QPlainTextEdit editor;
    editor.setLineWrapMode(QPlainTextEdit::NoWrap);
    editor.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (QWidget* widget : { static_cast<QWidget*>(&memo), static_cast<QWidget*>(&editor) }) {
        widget->setFont(QApplication::font());
        widget->resize(400, 240);
        widget->show();
    }
    editor.setPlainText(whole);
    memo.showLabelText(label);
    ASSERT_EQ(memo.view()->viewport()->size(), editor.viewport()->size());
    // Each line drawn where and as the editor draws it: direction, height, glyphs.
    EXPECT_EQ(textPicture(memo), textPicture(&editor))
        << "text " << text.name << " is drawn otherwise in the view than in the editor";

    for (size_t i = 0; i < sequence.steps.size(); ++i) {
        runStep({ &memo, nullptr }, sequence.steps[i]);
        runStep({ nullptr, &editor }, sequence.steps[i]);
        // While text is dragged over it, the place where it would go shows, as the editor shows it
        // (in place of the cursor, so that the pictures hold it).
        if (std::holds_alternative<DragOver>(sequence.steps[i])) {
            QWidget* shown = memo.isEditing() ? memo.editor()->viewport() : memo.view()->viewport();
            EXPECT_EQ(shown->grab().toImage(), editor.viewport()->grab().toImage())
                << "text " << text.name << ", sequence " << sequence.name << ", after step " << i
                << ": the place of the drop shows otherwise than in the editor";
        }
        EXPECT_EQ(textPicture(memo), textPicture(&editor))
            << "text " << text.name << ", sequence " << sequence.name << ", after step " << i
            << ": the memo " << (memo.isEditing() ? "(editing)" : "(viewing)")
            << " shows it otherwise than the editor";
    }

    const Result viewed = resultOf(memo);
    const Result edited = resultOf(editor);
    EXPECT_EQ(viewed, edited) << "text " << text.name << ", sequence " << sequence.name
                              << "\n  memo:   " << viewed << "\n  editor: " << edited;
    const QString path = tempPath("memo.txt");
    ASSERT_EQ(memo.saveTo(path), QString());
    EXPECT_EQ(readFileBytes(path), QString(edited.text).replace("\n", "\r\n").toUtf8())
        << "text " << text.name << ", sequence " << sequence.name;
}

void PrintTo(const Text& text, std::ostream* out) { *out << text.name; }
void PrintTo(const Sequence& sequence, std::ostream* out) { *out << sequence.name; }

INSTANTIATE_TEST_SUITE_P(Table, MemoView,
    ::testing::Combine(::testing::ValuesIn(texts), ::testing::ValuesIn(sequences)),
    [](const ::testing::TestParamInfo<std::tuple<Text, Sequence>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}
