/*
 * Checks that only http and https web addresses and mailto addresses reach the link opener, that
 * the opener's answer is passed back, and that the help commands open the maker's addresses or
 * report failure in an error box. CommonTest gives each test a recording opener, so nothing is
 * launched and the recorded URLs show what got through.
 */
#include "commontest.h"

namespace {

class Links : public CommonTest { };

TEST_F(Links, OnlyMailAndWebSchemesReachTheOpener)
{
    struct Case {
        bool (*fn)(const QString&);
        const char* link;
        bool opened;
    };
    // Scheme matching ignores case. A web link needs a host and no spaces, and a mailto link needs
    // a bare address after the colon.
    const Case cases[] = {
        { FNOPENWEBSITE, "https://www.example.com/index.htm", true },
        { FNOPENWEBSITE, "http://example.com/", true },
        { FNOPENWEBSITE, "HTTPS://EXAMPLE.COM/index.htm", true },
        { FNOPENWEBSITE, "file:///etc/passwd", false },
        { FNOPENWEBSITE, "javascript:alert(1)", false },
        { FNOPENWEBSITE, "ftp://example.com/", false },
        { FNOPENWEBSITE, "mailto:support@example.com", false },
        { FNOPENWEBSITE, "www.example.com/index.htm", false },
        { FNOPENWEBSITE, "/usr/bin/xterm", false },
        { FNOPENWEBSITE, "http:///no-host", false },
        { FNOPENWEBSITE, "https://exa mple.com/", false },
        { FNOPENWEBSITE, "", false },
        { FNSENDEMAIL, "mailto:support@example.com", true },
        { FNSENDEMAIL, "MAILTO:support@example.com", true },
        { FNSENDEMAIL, "mailto:", false },
        { FNSENDEMAIL, "https://www.example.com/", false },
        { FNSENDEMAIL, "file:///home", false },
        // A display name in angle brackets is no mailto address.
        { FNSENDEMAIL, "mailto:Vintor <support@example.com>", false },
    };
    for (const Case& c : cases) {
        // The record is cleared before each case so the count reflects only this call.
        opener.urls.clear();
        EXPECT_EQ(c.fn(QString::fromLatin1(c.link)), c.opened) << c.link;
        EXPECT_EQ(opener.urls.size(), c.opened ? 1u : 0u) << c.link;
    }
}

TEST_F(Links, ReportWhetherTheDesktopAcceptedTheLink)
{
    // A refusing opener still receives both links, and both functions return false.
    opener.answer = false;
    EXPECT_FALSE(FNOPENWEBSITE(QStringLiteral("https://www.example.com/")));
    EXPECT_FALSE(FNSENDEMAIL(QStringLiteral("mailto:support@example.com")));
    EXPECT_EQ(opener.urls.size(), 2u);
    EXPECT_EQ(&linkOpener(), &opener);
}

// No browser or mail program: the command names the link in an error box.
TEST_F(Links, HelpCommandsReportALinkTheDesktopDidNotTake)
{
    opener.answer = false;
    EXPECT_FALSE(openMakerWebPage());
    EXPECT_FALSE(emailMaker(Program::Vintor));
    // Each failed command adds one error text that names the link it tried.
    EXPECT_EQ(prompt.texts(),
        QStringList({ "Could not open \"" + makerWebPage() + "\".",
            "Could not open \"" + programMailLink(Program::Vintor) + "\"." }));
    EXPECT_EQ(prompt.boxes.at(0).kind, Prompt::Kind::Error);
}

TEST_F(Links, HelpCommandsOpenTheMakersAddresses)
{
    EXPECT_TRUE(openMakerWebPage());
    EXPECT_TRUE(emailMaker(Program::Vintor));
    EXPECT_TRUE(emailMaker(Program::Fieldsmith));
    // The web page is the site plus index.htm, which works because the site ends in a slash, as
    // checked below.
    EXPECT_EQ(opener.texts(),
        QStringList({ makerWebsite() + QStringLiteral("index.htm"),
            QStringLiteral("mailto:") + makerMailAddress(Program::Vintor),
            QStringLiteral("mailto:") + makerMailAddress(Program::Fieldsmith) }));
    EXPECT_TRUE(prompt.boxes.empty());
    EXPECT_TRUE(makerWebsite().endsWith(QLatin1Char('/')));
    EXPECT_NE(makerMailAddress(Program::Vintor), makerMailAddress(Program::Fieldsmith));
}

}
