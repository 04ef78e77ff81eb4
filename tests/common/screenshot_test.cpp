#include "commontest.h"

#include "aboutbox.h"
#include "instructions.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

namespace {

// Pictures of both programs' About boxes for a person to look at, under a real X server:
//   VINTOR_SCREENSHOT_DIR=out QT_QPA_PLATFORM=xcb xvfb-run -a bin/common_tests
//       --gtest_filter='AboutBoxScreenshot.*'
// Without VINTOR_SCREENSHOT_DIR the test does nothing.
TEST(AboutBoxScreenshot, BothPrograms)
{
    const QString dir = qEnvironmentVariable("VINTOR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "VINTOR_SCREENSHOT_DIR is not set";
    ASSERT_TRUE(QDir().mkpath(dir));
    const std::optional<VersionNumbers> old = programVersion();

    TFormABOUT vintor(Program::Vintor);
    TFormABOUT fieldsmith(Program::Fieldsmith);
    int left = 20;
    for (auto [box, name] :
        { std::pair { &vintor, "vintor" }, std::pair { &fieldsmith, "fieldsmith" } }) {
        // The version label takes the running program's version when the box is shown.
        setProgramVersion(builtVersion(box->program()));
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        box->move(left, 20);
        left += box->frameGeometry().width() + 20;
        QTest::qWait(100);
        EXPECT_TRUE(box->grab().save(
            QDir(dir).filePath(QStringLiteral("about-%1.png").arg(QLatin1String(name)))));
    }
    QTest::qWait(200);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->grabWindow(0).save(QDir(dir).filePath(QStringLiteral("about-screen.png"))));
    setProgramVersion(old);
}

// The two instructions windows, the rich-text one with the instructions file that ships.
TEST(AboutBoxScreenshot, InstructionsWindows)
{
    const QString dir = qEnvironmentVariable("VINTOR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "VINTOR_SCREENSHOT_DIR is not set";
    ASSERT_TRUE(QDir().mkpath(dir));
    TFormRTFHelp rtf;
    TFormHELP builtIn;
    ASSERT_EQ(showInstructions(QString(), rtf, builtIn, QCoreApplication::applicationDirPath()),
        InstructionsShown::RichText);
    builtIn.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rtf));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&builtIn));
    QTest::qWait(100);
    EXPECT_TRUE(rtf.grab().save(QDir(dir).filePath(QStringLiteral("instructions-rtf.png"))));
    EXPECT_TRUE(
        builtIn.grab().save(QDir(dir).filePath(QStringLiteral("instructions-builtin.png"))));
}

}
