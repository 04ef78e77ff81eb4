/*
 * Checks three things: how the bottom bar centres its buttons, how the message-box prompt turns a
 * kind and a set of buttons into an icon, standard buttons and an answer, and which version and
 * prompt the common startup installs. Centring is checked twice, first as a plain calculation
 * through centredButtonLefts and then on a real bar that must move its buttons when resized. Each
 * prompt case opens a modal box, so a polling timer is started beforehand to answer the box from
 * inside its own event loop.
 */
#include "commontest.h"

#include "bottombar.h"
#include "commonstartup.h"
#include "messageboxprompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

TEST(BottomBar, ButtonsCentredWithTheirGap)
{
    struct Case {
        int bar;
        QList<int> widths, lefts;
    };
    // The cases all fit a gap of 16 between buttons. For two buttons of 75 in a bar of 400, the
    // row is 75+16+75 = 166 wide, so the first left is (400-166)/2 = 117 and the second is 117+91
    // = 208. With widths 75 and 90 in 401, the row is 181, giving lefts 110 and 201. With one
    // button in 300, (300-75)/2 = 112.5 becomes 112. With no buttons, the list is empty.
    const Case cases[] = {
        { 300, { 75 }, { 112 } },
        { 301, { 75 }, { 113 } },
        { 449, { 75 }, { 187 } },
        { 400, { 75, 75 }, { 117, 208 } },
        { 401, { 75, 90 }, { 110, 201 } },
        // Narrower than its buttons: the halving truncates toward zero.
        { 100, { 75, 75 }, { -33, 58 } },
        { 0, { 75 }, { -37 } },
        { 200, {}, {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(centredButtonLefts(c.bar, c.widths), c.lefts) << c.bar;
}

TEST(BottomBar, KeepsItsButtonsCentredWhenResized)
{
    QWidget window;
    BottomBar bar(&window);
    QPushButton* ok = bar.addButton(QStringLiteral("OK"));
    QPushButton* cancel = bar.addButton(QStringLiteral("Cancel"));
    window.resize(600, 100);
    window.show();
    // A height of 41 holds a button of height 25 at y 8, which leaves 8 pixels below it. After the
    // resize to 555, the first left is (555-166)/2 = 194 and the second is 194+91 = 285.
    bar.resize(400, BottomBar::barHeight);
    EXPECT_EQ(bar.height(), 41);
    EXPECT_EQ(ok->geometry(), QRect(117, 8, 75, 25));
    EXPECT_EQ(cancel->geometry(), QRect(208, 8, 75, 25));
    bar.resize(555, BottomBar::barHeight);
    EXPECT_EQ(ok->x(), 194);
    EXPECT_EQ(cancel->x(), 285);
}

// Answers the next message box once it is up, through the handler.
void whenBoxShows(std::function<void(QMessageBox*)> handler)
{
    // The timer has no parent and removes itself with deleteLater once it has found the box. The
    // handler is captured by value because this function returns long before the box appears
    // inside ask().
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, handler] {
        // Any other modal widget, or none, makes qobject_cast return null, and polling continues
        // every 5 ms.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            handler(box);
        }
    });
    poll->start();
}

TEST(MessageBoxPrompt, ButtonsIconsAndAnswers)
{
    using B = Prompt::Button;
    using K = Prompt::Kind;
    struct Case {
        K kind;
        int buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons shown;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::StandardButton click; // NoButton: Esc
        B answer;
    };
    const int ync = int(B::Yes) | int(B::No) | int(B::Cancel);
    const int yn = int(B::Yes) | int(B::No);
    // Escape gives Cancel when Cancel is offered and No when only Yes and No are offered. A Plain
    // prompt asked with no buttons still shows an Ok button and no icon.
    const Case cases[] = {
        { K::Confirmation, ync, QMessageBox::Question,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
            QMessageBox::No, B::No },
        { K::Confirmation, ync, QMessageBox::Question,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
            QMessageBox::NoButton, B::Cancel },
        { K::Warning, yn, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
            QMessageBox::Yes, QMessageBox::NoButton, B::No },
        { K::Error, int(B::Ok), QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok,
            QMessageBox::NoButton, B::Ok },
        { K::Information, int(B::Ok), QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok,
            QMessageBox::Ok, B::Ok },
        { K::Plain, 0, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok,
            B::Ok },
    };
    MessageBoxPrompt boxes;
    for (const Case& c : cases) {
        bool seen = false;
        // The handler is registered before ask() because ask() blocks until the box closes. seen
        // proves that a box was actually shown and answered.
        whenBoxShows([&](QMessageBox* box) {
            seen = true;
            EXPECT_EQ(box->icon(), c.icon);
            EXPECT_EQ(box->text(), QStringLiteral("Question?"));
            EXPECT_EQ(box->standardButtons(), c.shown);
            EXPECT_EQ(box->defaultButton(), box->button(c.defaultButton));
            if (c.click == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(c.click)->click();
        });
        EXPECT_EQ(boxes.ask(c.kind, QStringLiteral("Question?"), c.buttons), c.answer);
        EXPECT_TRUE(seen);
    }
}

TEST(CommonStartup, SetsTheProgramsVersionAndItsMessageBoxes)
{
    // The version and prompt are process-wide, so both are saved here and restored at the end for
    // the tests that follow. Clearing the prompt first shows that setUpCommon installs the
    // MessageBoxPrompt itself.
    const std::optional<VersionNumbers> oldVersion = programVersion();
    Prompt* oldPrompt = setPrompt(nullptr);
    setUpCommon(Program::Fieldsmith);
    EXPECT_EQ(GETVERSIONSTRING(), QStringLiteral("Version 1.0 Release 5.1"));
    EXPECT_NE(dynamic_cast<MessageBoxPrompt*>(&prompt()), nullptr);
    setPrompt(oldPrompt);
    setProgramVersion(oldVersion);
}

}
