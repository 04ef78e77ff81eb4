/*
 * Tests how a form is placed when it is shown and how a frame is fitted into a screen's available
 * area. TBASEFORM::placeOnShow takes the first-show flag by reference, the window rectangle and
 * the screen size. The table expects it to centre the window on the first show and to keep the
 * window's size even when that is larger than the screen. On later shows it leaves a window alone
 * while at least three pixels of it stay inside the screen on each axis, and otherwise centres it,
 * cut down to the screen size if needed. A real dialog checks that the centring happens before its
 * show handler runs. fitIntoArea is checked against a table of its own.
 */
#include "baseform.h"
#include "screenfit.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {
// what is the failure message; window is the geometry before the show, and expected is the
// geometry after it.
struct PlacementCase {
    const char* what;
    bool firstTime;
    QRect window;
    QRect expected;
};

// Shared by all placement cases. Centring 400 x 300 gives ((1024 - 400) / 2, (768 - 300) / 2) =
// (312, 234).
const QSize screen(1024, 768);

class Placement : public ::testing::TestWithParam<PlacementCase> { };

TEST_P(Placement, FollowsTheRule)
{
    const PlacementCase& c = GetParam();
    // A copy is needed because placeOnShow changes the flag through its reference, and the
    // parameter is const.
    bool firstTime = c.firstTime;
    EXPECT_EQ(TBASEFORM::placeOnShow(firstTime, c.window, screen), c.expected) << c.what;
    // The flag ends false in every row: a first show clears it, and a later show finds it already
    // false.
    EXPECT_FALSE(firstTime) << c.what;
}

// Integer halves: (1024 - 401) / 2 = 311, and (1024 - 1100) / 2 = -38 for a window wider than the
// screen. A stored placement far off the screen is centred again at ((1024 - 500) / 2, (768 - 400)
// / 2) = (262, 184).
INSTANTIATE_TEST_SUITE_P(Table, Placement,
    ::testing::Values(
        PlacementCase { "first show centres", true, { 5, 5, 400, 300 }, { 312, 234, 400, 300 } },
        PlacementCase {
            "odd sizes round toward zero", true, { 0, 0, 401, 301 }, { 311, 233, 401, 301 } },
        PlacementCase { "larger than the screen keeps its size", true, { 0, 0, 1100, 700 },
            { -38, 34, 1100, 700 } },
        PlacementCase {
            "later show leaves a moved window", false, { 10, 20, 400, 300 }, { 10, 20, 400, 300 } },
        PlacementCase { "three pixels visible at the left", false, { -197, 100, 200, 300 },
            { -197, 100, 200, 300 } },
        PlacementCase { "two pixels visible at the left", false, { -198, 100, 200, 300 },
            { 412, 234, 200, 300 } },
        PlacementCase {
            "left at SW - 3 stays", false, { 1021, 100, 200, 300 }, { 1021, 100, 200, 300 } },
        PlacementCase {
            "left at SW - 2 comes back", false, { 1022, 100, 200, 300 }, { 412, 234, 200, 300 } },
        PlacementCase {
            "top at SH - 3 stays", false, { 100, 765, 200, 300 }, { 100, 765, 200, 300 } },
        PlacementCase {
            "top at SH - 2 comes back", false, { 100, 766, 200, 300 }, { 412, 234, 200, 300 } },
        PlacementCase { "three pixels visible at the top", false, { 100, -297, 200, 300 },
            { 100, -297, 200, 300 } },
        PlacementCase { "two pixels visible at the top", false, { 100, -298, 200, 300 },
            { 412, 234, 200, 300 } },
        PlacementCase { "off screen and too large is cut to the screen", false,
            { 5000, 5000, 1200, 900 }, { 0, 0, 1024, 768 } },
        PlacementCase { "a stored placement far off the screen", false,
            { 1000000, -1000000, 500, 400 }, { 262, 184, 500, 400 } }));

// The second call reuses the same variable, which the first call cleared, so the moved position is
// kept.
TEST(BaseForm, FirstTimeIsClearedOnlyByTheFirstShow)
{
    bool firstTime = true;
    QRect r = TBASEFORM::placeOnShow(firstTime, { 0, 0, 400, 300 }, screen);
    EXPECT_EQ(r.topLeft(), QPoint(312, 234));
    // The user moves it; the next show does not centre it again.
    r.moveTo(50, 60);
    EXPECT_EQ(TBASEFORM::placeOnShow(firstTime, r, screen).topLeft(), QPoint(50, 60));
}

// Counts FormShow calls and records the geometry at that moment, so the test can see where the
// window stood when the handler ran.
class TestDialog : public TBaseFormOf<QDialog> {
public:
    int shows = 0;
    QRect geometryAtShow;

protected:
    void FormShow() override
    {
        ++shows;
        geometryAtShow = geometry();
    }
};

TEST(BaseForm, OffscreenShowCentresBeforeTheShowHandler)
{
    TestDialog dialog;
    EXPECT_TRUE(dialog.FIRSTTIME);
    EXPECT_TRUE(dialog.SAVEDESKTOP);
    dialog.resize(300, 200);
    dialog.show();
    const QRect area = QGuiApplication::primaryScreen()->geometry();
    // Worked out the way placeOnShow does it: integer halves of the space left over, shifted by
    // the screen's origin.
    const QPoint centre(
        area.left() + (area.width() - 300) / 2, area.top() + (area.height() - 200) / 2);
    EXPECT_EQ(dialog.shows, 1);
    EXPECT_EQ(dialog.geometryAtShow.topLeft(), centre);
    EXPECT_FALSE(dialog.FIRSTTIME);

    // The position is set while the window is hidden. A later show keeps it because the window
    // lies well inside the screen.
    dialog.hide();
    dialog.setGeometry(area.left() + 10, area.top() + 10, 300, 200);
    dialog.show();
    EXPECT_EQ(dialog.shows, 2);
    EXPECT_EQ(dialog.geometry().topLeft(), QPoint(area.left() + 10, area.top() + 10));
}

// A window's frame in the screen's available area: (design size or saved placement, area,
// minimum size) to the frame it gets. The area is that of a 1280 x 1024 screen at a scale factor
// of 2 less a 20-pixel panel at its top, and that of a second screen to its right.
struct FitCase {
    const char* what;
    QRect frame;
    QRect area;
    QSize minimum;
    QRect expected;
    bool wholly = false; // a window that no placement rule places
};

class Fit : public ::testing::TestWithParam<FitCase> { };

TEST_P(Fit, IntoTheAvailableArea)
{
    const FitCase& c = GetParam();
    // wholly is false except in the row that sets it.
    const QRect fitted = fitIntoArea(c.frame, c.area, c.minimum, c.wholly);
    EXPECT_EQ(fitted, c.expected) << c.what;
    // The containment check applies only when the frame is too big for the area but its minimum
    // fits. A frame that fits may stay partly off the screen, and a minimum larger than the area
    // may spill over it.
    const bool fits = c.frame.width() <= c.area.width() && c.frame.height() <= c.area.height();
    if (!fits && c.minimum.width() <= c.area.width() && c.minimum.height() <= c.area.height()) {
        EXPECT_TRUE(c.area.contains(fitted)) << c.what;
    }
}

// A 1280 x 1024 screen at a factor of 2 is 640 x 512; less the 20-pixel panel, that gives top 20
// and height 492. The second screen starts at x 640.
const QRect scaled(0, 20, 640, 492);
const QRect second(640, 0, 800, 600);

// The 880 x 760 design size is too big on both axes and becomes the whole area. A 660 x 560
// minimum wins over the area and is pinned at its top-left. In the wholly row, x moves in to 0 and
// y moves to 512 - 300 = 212.
INSTANTIATE_TEST_SUITE_P(Table, Fit,
    ::testing::Values(FitCase { "a window that fits stays", { 10, 30, 400, 300 }, scaled, {},
                          { 10, 30, 400, 300 } },
        FitCase { "one that fits stays where the user left it, partly off the screen",
            { -300, 30, 400, 300 }, scaled, {}, { -300, 30, 400, 300 } },
        FitCase { "the main window's design size centred", { -120, -114, 880, 760 }, scaled,
            { 300, 200 }, { 0, 20, 640, 492 } },
        FitCase { "too wide only keeps its height and comes in across", { -40, 100, 880, 300 },
            scaled, {}, { 0, 100, 640, 300 } },
        FitCase { "too tall near the bottom moves up", { 100, 400, 300, 600 }, scaled, {},
            { 100, 20, 300, 492 } },
        FitCase { "a saved placement from a larger screen", { 200, 150, 1200, 1000 }, scaled, {},
            { 0, 20, 640, 492 } },
        FitCase { "never below the contents' minimum; the title bar at the top-left",
            { 50, 50, 700, 600 }, scaled, { 660, 560 }, { 0, 20, 660, 560 } },
        FitCase { "on a second screen into its area", { 700, -50, 900, 700 }, second, {},
            { 640, 0, 800, 600 } },
        FitCase { "a window no rule places comes wholly onto the screen", { -300, 400, 400, 300 },
            scaled, {}, { 0, 212, 400, 300 }, true },
        FitCase { "far-off corners do not overflow", { 2000000000, -2000000000, 900, 900 }, scaled,
            {}, { 0, 20, 640, 492 } }));
}
