/*
 * Checks that Help > About and the splash are tied together through a SplashHandshake, with the
 * timer slots called directly in each order. The main window reports its timer to the handshake
 * through splashTimerFired. The handshake reports the end to the main window through splashClosed.
 */
#include "mainwindow.h"
#include "windows.h"
#include "windowtest.h"

#include "aboutbox.h"

#include "testsupport.h"

#include <QAction>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// The splash closes, and Help > About becomes available, only when both the main window's 500 ms
// timer and the About box's 2000 ms timer have fired, whichever fires first.
class SplashTest : public WindowTest, public ::testing::WithParamInterface<bool> { };

TEST_P(SplashTest, AboutIsEnabledOnlyAfterBothTimers)
{
    // true makes the main window's timer fire first; false makes the About box's fire first.
    const bool mainFirst = GetParam();
    TFormMAIN& main = *FormMAIN();
    TFormABOUT about(Program::Vintor);
    about.setObjectName("FormABOUT");
    about.show();
    SplashHandshake splash(about, [&main] { main.splashClosed(); });
    // Links the main window's timer to the handshake; the handshake lives on this test's stack.
    main.splashTimerFired = [&splash] { splash.mainTimerFired(); };

    EXPECT_TRUE(main.TimerCLOSESPLASH->isActive());
    EXPECT_EQ(main.TimerCLOSESPLASH->interval(), 500);
    EXPECT_EQ(findWindow("FormABOUT"), &about);
    EXPECT_FALSE(main.About1->isEnabled());
    if (mainFirst)
        main.TimerCLOSESPLASHTimer();
    else
        about.TimerCLOSETimer();
    // One timer alone is not enough: the menu item stays off and the box stays shown.
    EXPECT_FALSE(main.About1->isEnabled());
    EXPECT_TRUE(about.isVisible());
    if (mainFirst)
        about.TimerCLOSETimer();
    else
        main.TimerCLOSESPLASHTimer();
    EXPECT_TRUE(main.About1->isEnabled());
    EXPECT_FALSE(about.isVisible());
    // Once the splash is closed, the main window's repeating timer has been stopped.
    EXPECT_FALSE(main.TimerCLOSESPLASH->isActive());
    // Reset before splash is destroyed, so the main window keeps no callable that reaches a dead
    // handshake.
    main.splashTimerFired = [] {};
}

INSTANTIATE_TEST_SUITE_P(BothOrders, SplashTest, ::testing::Values(true, false));
}
