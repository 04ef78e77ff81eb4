/*
 * Tests for the field-selection form. The checks cover row layout, scrolling, the All On and All
 * Off buttons, keeping only digits when the form closes, controls made late for far fields, and a
 * centred OK button. The SelectFields fixture owns a TFormSelectFields. Its helpers find a field's
 * controls under Panel1 by the object names "Edit" or "CheckBox" plus the field name. Most tests
 * first call ClearFieldControls and then AddFieldControls, so they check only the rows they built.
 */
#include "bottombar.h"
#include "converterfixture.h"
#include "formselectfields.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <tuple>

namespace {

class SelectFields : public ConverterTest {
protected:
    // Returns nullptr when the field has no edit yet, for example a far row that has not been
    // reached.
    QLineEdit* edit(const QString& name)
    {
        return form.Panel1->findChild<QLineEdit*>("Edit" + name);
    }
    QCheckBox* check(const QString& name)
    {
        return form.Panel1->findChild<QCheckBox*>("CheckBox" + name);
    }
    // Fills the edits of fields A to D in order, so those four fields must already be built.
    void typeKeys(const QStringList& texts)
    {
        const QStringList names { "A", "B", "C", "D" };
        for (int i = 0; i < texts.size(); ++i)
            edit(names[i])->setText(texts[i]);
    }
    // Reads the edits of A to D back in a fixed order, so the result lines up with the typed list.
    QStringList editTexts()
    {
        QStringList texts;
        for (const char* n : { "A", "B", "C", "D" })
            texts << edit(n)->text();
        return texts;
    }

    TFormSelectFields form;
};

TEST_F(SelectFields, OneEditAndOneCheckBoxPerName)
{
    EXPECT_EQ(form.windowTitle(), "Select fields");
    EXPECT_NE(form.findChild<QLineEdit*>("Edit1"), nullptr);
    // Clearing first removes the Edit1 and CheckBox1 controls that the design holds.
    form.ClearFieldControls();
    form.AddFieldControls({ "Title", "Name", "" });
    // The design's placeholders are gone; buttons and labels stay.
    EXPECT_EQ(form.findChild<QLineEdit*>("Edit1"), nullptr);
    EXPECT_EQ(form.findChild<QCheckBox*>("CheckBox1"), nullptr);
    EXPECT_EQ(form.Panel1->findChildren<QPushButton*>().size(), 2);
    EXPECT_EQ(form.Panel1->findChildren<QLabel*>().size(), 2);
    EXPECT_EQ(form.Panel1->findChildren<QLineEdit*>().size(), 3);
    EXPECT_EQ(form.Panel1->findChildren<QCheckBox*>().size(), 3);
    const QStringList names { "Title", "Name", "" };
    for (int a = 0; a < 3; ++a) {
        QLineEdit* e = edit(names[a]);
        QCheckBox* c = check(names[a]);
        ASSERT_TRUE(e && c) << a;
        // Each edit starts with its 1-based row number, which stands as a default group key.
        EXPECT_EQ(e->text(), QString::number(a + 1));
        // Rows are 24 px apart from y 40, so row a=2 sits at y 88 and its checkbox, 2 px lower, at
        // 90.
        EXPECT_EQ(e->geometry(), QRect(16, a * 24 + 40, 41, 21));
        EXPECT_TRUE(c->isChecked());
        EXPECT_EQ(c->text(), names[a]);
        EXPECT_EQ(c->pos(), QPoint(64, a * 24 + 42));
        EXPECT_EQ(c->width(), QFontMetrics(form.font()).horizontalAdvance("thebox" + names[a]));
    }
    // The panel height follows rows*24+48, so three rows give 72+48 = 120.
    EXPECT_EQ(form.Panel1->size(), QSize(217, 120));
    EXPECT_EQ(form.ButtonAllOn->geometry(), QRect(16, 0, 57, 22));
    EXPECT_EQ(form.ButtonAllOff->geometry(), QRect(80, 0, 57, 22));
}

TEST_F(SelectFields, ManyFieldsScrollAndTheNextBuildStartsAtTheTop)
{
    QStringList names;
    for (int i = 0; i < 20; ++i)
        names << QString("F%1").arg(i);
    // The form is shown so the scroll area has a real viewport and the scroll bar gets a range.
    form.show();
    form.ClearFieldControls();
    form.AddFieldControls(names);
    // Twenty rows give 20*24+48 = 528.
    EXPECT_EQ(form.Panel1->height(), 528);
    QScrollBar* bar = form.ScrollBox1->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    form.ClearFieldControls();
    form.AddFieldControls(names);
    // Rebuilding puts the bar and the panel back at the top, even after scrolling to the bottom.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(form.Panel1->pos(), QPoint(0, 0));
}

TEST_F(SelectFields, AllOnAllOffAndKeys)
{
    form.ClearFieldControls();
    form.AddFieldControls({ "A", "B", "C" });
    // A checked field yields its edit text as its key, and an unchecked field yields nullopt.
    EXPECT_EQ(form.groupKeys(), (QList<GroupKey> { "1", "2", "3" }));
    form.ButtonAllOff->click();
    EXPECT_EQ(form.groupKeys(), (QList<GroupKey> { std::nullopt, std::nullopt, std::nullopt }));
    form.ButtonAllOn->click();
    check("B")->setChecked(false);
    EXPECT_EQ(form.groupKeys(), (QList<GroupKey> { "1", std::nullopt, "3" }));
}

TEST_F(SelectFields, OnlyDigitsKeptOnEveryWayOfClosing)
{
    form.ClearFieldControls();
    form.AddFieldControls({ "A", "B", "C", "D" });
    const QStringList typed { "1a2", "-3", " 7 ", "" };
    // Non-digits are dropped and an empty edit becomes "0", so "1a2" keeps "12", "-3" keeps "3"
    // and "" gives "0".
    const QStringList kept { "12", "3", "7", "0" };

    form.show();
    typeKeys(typed);
    form.ButtonOK->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(editTexts(), kept) << "OK";

    form.show();
    typeKeys(typed);
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(editTexts(), kept) << "close box";

    form.show();
    typeKeys(typed);
    // Esc goes to the form itself, as a key press the user would make.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(editTexts(), kept) << "Esc";
}

TEST_F(SelectFields, FarFieldsAreMadeWhenReachedAndKeepTheirPlaceAndState)
{
    // Making every control up front made a header of a hundred thousand fields take minutes to
    // open; a field far down is made only when the list shows it or Tab reaches it.
    constexpr int fields = 1000;
    QStringList names;
    for (int i = 0; i < fields; ++i)
        names << QString("F%1").arg(i);
    form.show();
    form.ClearFieldControls();
    form.AddFieldControls(names);
    // Right after the build, fewer edits exist than fields.
    EXPECT_LT(form.Panel1->findChildren<QLineEdit*>().size(), fields);
    // The panel is sized for every row at once, so 1000 rows give 24048 px of scroll range.
    EXPECT_EQ(form.Panel1->height(), fields * 24 + 48);
    // Keys of fields not made yet are what their controls will show.
    QList<GroupKey> keys = form.groupKeys();
    ASSERT_EQ(keys.size(), fields);
    // Key 1000 is the number that F999's edit would show, its 1-based row.
    EXPECT_EQ(keys.last(), GroupKey("1000"));
    form.ButtonAllOff->click();
    EXPECT_EQ(form.groupKeys(), QList<GroupKey>(fields, std::nullopt));

    QScrollBar* bar = form.ScrollBox1->verticalScrollBar();
    // Scrolling to the end brings F999 into view, so its controls get made.
    bar->setValue(bar->maximum());
    ASSERT_TRUE(edit("F999") && check("F999"));
    EXPECT_EQ(edit("F999")->text(), "1000");
    EXPECT_EQ(edit("F999")->geometry(), QRect(16, 999 * 24 + 40, 41, 21));
    EXPECT_EQ(check("F999")->pos(), QPoint(64, 999 * 24 + 42));
    EXPECT_EQ(check("F999")->text(), "F999");
    EXPECT_FALSE(check("F999")->isChecked()) << "All Off reaches fields made after it";
    check("F999")->setChecked(true);
    edit("F999")->setText("7");
    keys = form.groupKeys();
    EXPECT_EQ(keys.last(), GroupKey("7"));
    // Row 500 stays off after All Off, because only F999 was switched back on.
    EXPECT_EQ(keys[500], std::nullopt);

    // Tab goes from field to field in order, also into a block not made yet and out of the last.
    form.ButtonAllOn->click();
    bar->setValue(0);
    // Each tuple gives the start control, whether the key is Shift+Tab, and the object name
    // expected to have focus next.
    for (const auto& [from, back, to] : { std::tuple { "CheckBoxF255", false, "EditF256" },
             std::tuple { "EditF768", true, "CheckBoxF767" } }) {
        auto* start = form.Panel1->findChild<QWidget*>(from);
        ASSERT_TRUE(start) << from;
        start->setFocus();
        QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(start, &tab);
        ASSERT_TRUE(form.focusWidget()) << from;
        EXPECT_EQ(form.focusWidget()->objectName(), to) << from;
    }
    // F256 exists here only because Tab moved into it after All On.
    ASSERT_TRUE(check("F256"));
    EXPECT_TRUE(check("F256")->isChecked()) << "All On reaches fields made after it";
}

TEST_F(SelectFields, OkStaysCentred)
{
    form.resize(300, 364);
    form.show();
    // OK sits centred in the bottom bar at a fixed 75x25 size.
    EXPECT_EQ(form.ButtonOK->x(), (form.PanelBottomBar->width() - 75) / 2);
    EXPECT_EQ(form.ButtonOK->size(), QSize(75, 25));
    EXPECT_EQ(form.PanelBottomBar->height(), 41);
    form.resize(401, 364);
    // Lets the resize reach the bottom bar before OK is measured again.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.ButtonOK->x(), (form.PanelBottomBar->width() - 75) / 2);
}

}
