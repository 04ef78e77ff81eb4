/*
 * Tests the About box: KeyBuffer's hidden trigger word, the hidden quotation's shape, each
 * program's texts and places, and the clickable addresses. It also covers the blinking pictures
 * and the splash handshake that closes the box. Keys go through the window system, and prompts and
 * opened addresses are recorded by the CommonTest fixture. Timer slots are called directly where
 * order matters and left to real timers where firing itself is tested.
 */
#include "commontest.h"

#include "aboutbox.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Lower-case letters become Qt letter keys, e.g. 'm' gives 'm' - 'a' + Key_A = Key_M. Any other
// character passes through as its code.
std::vector<int> keysOf(const char* letters)
{
    std::vector<int> keys;
    for (const char* p = letters; *p; ++p)
        keys.push_back(*p >= 'a' && *p <= 'z' ? *p - 'a' + Qt::Key_A : *p);
    return keys;
}

// The cases show the rules: upper-case letters only, at most maxLength (20) kept, other keys
// ignored, and the buffer emptied when the word is completed.
TEST(KeyBuffer, TriggerWordTable)
{
    struct Case {
        const char* what;
        std::vector<int> keys;
        int triggers;
        const char* left;
    };
    // Digit, space, Shift, F5, an accented letter and Return fall between "map" and "le" and still
    // let the word complete.
    std::vector<int> nonLetters = keysOf("map");
    for (int k : { int(Qt::Key_1), int(Qt::Key_Space), int(Qt::Key_Shift), int(Qt::Key_F5),
             int(Qt::Key_Agrave), int(Qt::Key_Return) })
        nonLetters.push_back(k);
    for (int k : keysOf("le"))
        nonLetters.push_back(k);
    const Case cases[] = {
        { "the word", keysOf("maple"), 1, "" },
        { "letters around it", keysOf("xxmapleyy"), 1, "YY" },
        { "split by another letter", keysOf("mapxle"), 0, "MAPXLE" },
        { "non-letters neither count nor break it", nonLetters, 1, "" },
        { "twice in a row", keysOf("maplemaple"), 2, "" },
        { "a false start", keysOf("maplmaple"), 1, "" },
        { "emptied: the tail does not complete it again", keysOf("maplele"), 1, "LE" },
        { "only the last 20 letters stay", keysOf("abcdefghijklmnopqrstuvwxy"), 0,
            "FGHIJKLMNOPQRSTUVWXY" },
        { "after many letters", keysOf("abcdefghijklmnopqrstuvwxyzabcdmaple"), 1, "" },
        { "the oldest letter goes first", keysOf("mapqrstuvwxyzabcdefgh"), 0,
            "APQRSTUVWXYZABCDEFGH" },
    };
    for (const Case& c : cases) {
        KeyBuffer buffer;
        int triggers = 0;
        // press returns true only when its key completes the word.
        for (int key : c.keys)
            triggers += buffer.press(key) ? 1 : 0;
        EXPECT_EQ(triggers, c.triggers) << c.what;
        EXPECT_EQ(buffer.text(), QLatin1String(c.left)) << c.what;
        EXPECT_LE(buffer.text().size(), KeyBuffer::maxLength) << c.what;
    }
}

TEST(AboutBox, QuotationHasFourQuotedLinesAndAnIndentedAttribution)
{
    const QStringList lines = hiddenQuotation().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QLatin1Char('"')));
    EXPECT_TRUE(lines[3].endsWith(QLatin1Char('"')));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines[i], lines[i].toUpper());
    EXPECT_TRUE(lines[4].startsWith(QString(10, QLatin1Char(' '))));
    EXPECT_NE(lines[4][10], QLatin1Char(' '));
}

class AboutBoxTest : public CommonTest {
protected:
    // Types through the window system, as a user would: the window hands each key to its focus
    // widget, and the box must see it before that widget does.
    void type(TFormABOUT& box, const char* letters)
    {
        // Sends keys to the window handle rather than a widget, so they go through focus handling
        // as real typing does.
        for (int key : keysOf(letters))
            QTest::keyClick(box.windowHandle(), Qt::Key(key));
    }
    void showAndWait(TFormABOUT& box)
    {
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    }
    int quotations() const
    {
        int n = 0;
        // Counts only plain boxes that show exactly the quotation.
        for (const RecordingPrompt::Box& b : prompt.boxes)
            n += b.kind == Prompt::Kind::Plain && b.text == hiddenQuotation() ? 1 : 0;
        return n;
    }
};

TEST_F(AboutBoxTest, TypedTriggerWordShowsTheQuotationOnce)
{
    TFormABOUT box(Program::Vintor);
    showAndWait(box);
    // Focus starts on the OK button.
    ASSERT_EQ(box.focusWidget(), box.ButtonOK);
    type(box, "maple");
    EXPECT_EQ(quotations(), 1);
    EXPECT_EQ(prompt.boxes.size(), 1u);
    // Completing the word empties the buffer.
    EXPECT_TRUE(box.keyBuffer().isEmpty());
    // "le" alone does not complete the word again after the buffer was emptied.
    type(box, "le");
    EXPECT_EQ(quotations(), 1);
    type(box, "maple");
    EXPECT_EQ(quotations(), 2);
}

TEST_F(AboutBoxTest, KeysThatTravelThroughParentsCountOnce)
{
    TFormABOUT box(Program::Vintor);
    showAndWait(box);
    // The read-only edit leaves letters alone, so each one travels on to the panel and the box.
    box.EditEMAIL->setFocus();
    ASSERT_EQ(box.focusWidget(), box.EditEMAIL);
    type(box, "mapxle");
    // Each letter is counted once, although the key passes from the edit up through its parents.
    EXPECT_EQ(box.keyBuffer(), QLatin1String("MAPXLE"));
    type(box, "maple");
    EXPECT_EQ(quotations(), 1);
    EXPECT_TRUE(box.keyBuffer().isEmpty());
    // The buffer lives as long as the box, across showings.
    type(box, "map");
    box.hide();
    showAndWait(box);
    // The buffer is kept across hide and show.
    EXPECT_EQ(box.keyBuffer(), QLatin1String("MAP"));
}

TEST_F(AboutBoxTest, EnterPressesOkAndEndsAModalShowing)
{
    TFormABOUT box(Program::Fieldsmith);
    // open() shows the box modally, so Return, which presses the default OK button, ends it with
    // Accepted.
    box.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QTest::keyClick(box.windowHandle(), Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

TEST_F(AboutBoxTest, BothProgramsTextsAndPlaces)
{
    struct Case {
        Program program;
        const char *caption, *name, *subtitle;
        int nameMiddle, subtitleMiddle;
        QString mail;
    };
    const Case cases[] = {
        { Program::Vintor, "Vintor About box", "Vintor", "A simple labelling solution", 114 + 45,
            67 + 91, makerMailAddress(Program::Vintor) },
        { Program::Fieldsmith, "Fieldsmith About box", "Fieldsmith",
            "A simple csv convertor for Vintor", 92 + 67, 40 + 118,
            makerMailAddress(Program::Fieldsmith) },
    };
    for (const Case& c : cases) {
        TFormABOUT box(c.program);
        EXPECT_EQ(box.windowTitle(), QLatin1String(c.caption));
        EXPECT_EQ(box.size(), QSize(329, 403));
        EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(box.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_EQ(box.Label2->text(), QLatin1String(c.name));
        EXPECT_EQ(box.LabelLINE1->text(), QLatin1String(c.subtitle));
        // Where a Linux font needs more room the control grows around its design middle.
        EXPECT_NEAR(box.Label2->geometry().center().x(), c.nameMiddle, 1) << c.name;
        EXPECT_NEAR(box.LabelLINE1->geometry().center().x(), c.subtitleMiddle, 1) << c.name;
        EXPECT_EQ(box.Label2->y(), 190);
        EXPECT_EQ(box.EditEMAIL->text(), c.mail);
        EXPECT_TRUE(box.EditEMAIL->isReadOnly());
        EXPECT_EQ(box.EditWEB->text(), makerWebsite());
        EXPECT_EQ(box.ButtonOK->geometry(), QRect(123, 344, 75, 25));
        EXPECT_TRUE(box.ButtonOK->isDefault());
        EXPECT_EQ(box.ImageMAIN->geometry(), QRect(72, 0, 173, 173));
    }
}

TEST_F(AboutBoxTest, VersionLabelStaysInTheMiddle)
{
    // The largest version and no version at all give the longest and the missing version text.
    const std::optional<VersionNumbers> versions[] = {
        VersionNumbers { 2, 0, 1, 8 },
        VersionNumbers { 65535, 65535, 65535, 65535 },
        std::nullopt,
    };
    TFormABOUT box(Program::Vintor);
    for (const auto& v : versions) {
        setProgramVersion(v);
        showAndWait(box);
        EXPECT_EQ(box.LabelVERSION->text(), GETVERSIONSTRING());
        // Centred in the panel by integer division: a panel 300 wide and a label 101 wide give x =
        // 99.
        EXPECT_EQ(box.LabelVERSION->x(), (box.Panel1->width() - box.LabelVERSION->width()) / 2);
        EXPECT_EQ(box.LabelVERSION->y(), 220);
        box.hide();
    }
}

TEST_F(AboutBoxTest, ClickedAddressesReachTheOpenerAsBuilt)
{
    for (Program program : { Program::Vintor, Program::Fieldsmith }) {
        opener.urls.clear();
        TFormABOUT box(program);
        showAndWait(box);
        QTest::mouseClick(box.EditEMAIL, Qt::LeftButton);
        QTest::mouseClick(box.EditWEB, Qt::LeftButton);
        // The address is opened with "mailto:" in front, and the website with "index.htm" after
        // it.
        EXPECT_EQ(opener.texts(),
            QStringList({ QStringLiteral("mailto:") + box.EditEMAIL->text(),
                box.EditWEB->text() + QStringLiteral("index.htm") }));
    }
}

TEST_F(AboutBoxTest, BlinkRunsWhileShownAndTakesTurns)
{
    TFormABOUT box(Program::Vintor);
    EXPECT_FALSE(box.TimerPICS->isActive());
    showAndWait(box);
    EXPECT_TRUE(box.TimerPICS->isActive());
    EXPECT_EQ(box.TimerPICS->interval(), 600);

    // The panel's children are in stacking order, the last one in front.
    auto order = [&](QWidget* w) { return box.Panel1->children().indexOf(w); };
    box.TimerPICSTimer(); // tag set: Image1, then Image4, to the front
    EXPECT_GT(order(box.Image1), order(box.Image2));
    EXPECT_GT(order(box.Image4), order(box.Image3));
    EXPECT_GT(order(box.Image4), order(box.Image1));
    box.TimerPICSTimer(); // tag cleared: Image1, then Image4, to the back
    // Index 0 in the children list is the rearmost.
    EXPECT_EQ(order(box.Image4), 0);
    EXPECT_EQ(order(box.Image1), 1);
    EXPECT_LT(order(box.Image1), order(box.Image2));
    box.TimerPICSTimer();
    EXPECT_GT(order(box.Image1), order(box.Image2));

    // The real timer turns them too.
    const bool front = order(box.Image1) > order(box.Image2);
    // Waits up to 2 s, more than three 600 ms intervals, for the real timer to turn the pictures.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return (order(box.Image1) > order(box.Image2)) != front; }, 2000));

    box.hide();
    EXPECT_FALSE(box.TimerPICS->isActive());
}

TEST_F(AboutBoxTest, SplashClosesOnceBothTimersHaveFiredInEitherOrder)
{
    for (bool aboutFirst : { true, false }) {
        TFormABOUT box(Program::Vintor);
        // Runs from construction, before the box is shown.
        EXPECT_TRUE(box.TimerCLOSE->isActive()) << "runs from the box's creation";
        EXPECT_EQ(box.TimerCLOSE->interval(), 2000);
        int finished = 0;
        SplashHandshake handshake(box, [&] { ++finished; });
        box.show();
        if (aboutFirst)
            box.TimerCLOSETimer();
        else
            handshake.mainTimerFired();
        EXPECT_EQ(finished, 0) << aboutFirst;
        EXPECT_TRUE(box.isVisible()) << aboutFirst;
        if (aboutFirst)
            handshake.mainTimerFired();
        else
            box.TimerCLOSETimer();
        EXPECT_EQ(finished, 1) << aboutFirst;
        EXPECT_FALSE(box.isVisible()) << aboutFirst;
        EXPECT_FALSE(box.TimerCLOSE->isActive()) << aboutFirst;
        // Late or repeated reports change nothing.
        handshake.mainTimerFired();
        box.TimerCLOSETimer();
        EXPECT_EQ(finished, 1) << aboutFirst;
    }
}

TEST_F(AboutBoxTest, SplashCloseTimerFiresByItself)
{
    TFormABOUT box(Program::Vintor);
    int finished = 0;
    SplashHandshake handshake(box, [&] { ++finished; });
    box.show();
    handshake.mainTimerFired();
    // setInterval restarts a running QTimer, so it fires after 10 ms instead of 2000.
    box.TimerCLOSE->setInterval(10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished == 1; }, 3000));
    EXPECT_FALSE(box.TimerCLOSE->isActive());
    EXPECT_FALSE(box.isVisible());
}

TEST_F(AboutBoxTest, ConverterCloseTimerDoesNothing)
{
    TFormABOUT box(Program::Fieldsmith);
    showAndWait(box);
    // For Fieldsmith the close timer's slot leaves the box shown and only stops the timer.
    box.TimerCLOSETimer();
    EXPECT_TRUE(box.isVisible());
    EXPECT_FALSE(box.TimerCLOSE->isActive());
}

TEST_F(AboutBoxTest, HandshakeThatEndsFirstLeavesTheBoxAlone)
{
    TFormABOUT box(Program::Vintor);
    int finished = 0;
    {
        SplashHandshake handshake(box, [&] { ++finished; });
    }
    box.show();
    box.TimerCLOSETimer();
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(box.isVisible());
}

}
