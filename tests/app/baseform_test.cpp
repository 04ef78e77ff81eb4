#include "baseform.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {
struct PlacementCase {
    const char* what;
    bool firstTime;
    QRect window;
    QRect expected;
};

const QSize screen(1024, 768);

class Placement : public ::testing::TestWithParam<PlacementCase> { };

TEST_P(Placement, FollowsTheRule)
{
    const PlacementCase& c = GetParam();
    bool firstTime = c.firstTime;
    EXPECT_EQ(TBASEFORM::placeOnShow(firstTime, c.window, screen), c.expected) << c.what;
    EXPECT_FALSE(firstTime) << c.what;
}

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

TEST(BaseForm, FirstTimeIsClearedOnlyByTheFirstShow)
{
    bool firstTime = true;
    QRect r = TBASEFORM::placeOnShow(firstTime, { 0, 0, 400, 300 }, screen);
    EXPECT_EQ(r.topLeft(), QPoint(312, 234));
    // The user moves it; the next show does not centre it again.
    r.moveTo(50, 60);
    EXPECT_EQ(TBASEFORM::placeOnShow(firstTime, r, screen).topLeft(), QPoint(50, 60));
}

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
    const QPoint centre(
        area.left() + (area.width() - 300) / 2, area.top() + (area.height() - 200) / 2);
    EXPECT_EQ(dialog.shows, 1);
    EXPECT_EQ(dialog.geometryAtShow.topLeft(), centre);
    EXPECT_FALSE(dialog.FIRSTTIME);

    dialog.hide();
    dialog.setGeometry(area.left() + 10, area.top() + 10, 300, 200);
    dialog.show();
    EXPECT_EQ(dialog.shows, 2);
    EXPECT_EQ(dialog.geometry().topLeft(), QPoint(area.left() + 10, area.top() + 10));
}
}
