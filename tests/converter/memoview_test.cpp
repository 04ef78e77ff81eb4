// The memo's view and a plain text editor take the same keys and mouse events on the same text:
// afterwards the text, the cursor and the selection are the same, and so is the text saved.
#include "converterfixture.h"
#include "csvtable.h"
#include "labelmemo.h"
#include "labeltext.h"
#include "memotextwriter.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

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
using Step = std::variant<Key, Type, Click, DoubleClick, Drag, MiddleClick, Drop>;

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

void drop(QWidget* target, QPoint at)
{
    QMimeData data;
    data.setText("dropped");
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    QDropEvent dropped(at, actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &dropped);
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
            const QPoint from = pointOf(drag->from);
            const QPoint to = pointOf(drag->to);
            QTest::mousePress(target.mouse(), Qt::LeftButton, {}, from);
            QTest::mouseMove(target.mouse(), (from + to) / 2);
            QTest::mouseMove(target.mouse(), to);
            QTest::mouseRelease(target.mouse(), Qt::LeftButton, {}, to);
        } else if (const auto* middle = std::get_if<MiddleClick>(&step)) {
            QTest::mouseClick(target.mouse(), Qt::MiddleButton, {}, pointOf(middle->at));
        } else if (const auto* dropping = std::get_if<Drop>(&step)) {
            drop(target.mouse(), pointOf(dropping->at));
        }
    }
}

// Where a line and column stand in the text, lines separated by LF.
int offsetOf(const QString& text, LabelTextView::Place place)
{
    qsizetype at = 0;
    for (qsizetype line = 0; line < place.line; ++line)
        at = text.indexOf(u'\n', at) + 1;
    return int(at + place.column);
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
    return { text, offsetOf(text, memo.view()->anchor()), offsetOf(text, memo.view()->cursor()) };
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
