#include "links.h"

#include "buildinfo.h"
#include "commoncontext.h"
#include "prompt.h"

#include <QDesktopServices>

#include <initializer_list>
#include <utility>

namespace {
class DesktopOpener : public LinkOpener {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

// Stateless: it hands every address to the desktop.
DesktopOpener desktop;

// A link reaches the desktop only in one of the given schemes, so a build value or a caller can
// never make the program open a local file or run a handler of another scheme.
bool openChecked(const QString& text, std::initializer_list<const char*> schemes)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    bool allowed = false;
    for (const char* s : schemes)
        allowed = allowed || scheme == QLatin1String(s);
    if (!allowed)
        return false;
    if (scheme == QLatin1String("mailto") ? url.path().isEmpty() : url.host().isEmpty())
        return false;
    return linkOpener().openUrl(url);
}
}

LinkOpener* setLinkOpener(LinkOpener* opener)
{
    return std::exchange(commonContext().linkOpener, opener);
}

LinkOpener& linkOpener()
{
    LinkOpener* current = commonContext().linkOpener;
    return current ? *current : desktop;
}

bool FNSENDEMAIL(const QString& link) { return openChecked(link, { "mailto" }); }

bool FNOPENWEBSITE(const QString& address) { return openChecked(address, { "http", "https" }); }

QString makerMailAddress(Program program)
{
    return QString::fromUtf8(
        program == Program::Vintor ? BuildInfo::makerEmail : BuildInfo::fieldsmithEmail);
}

QString programMailLink(Program program)
{
    // A display name in angle brackets ("Vintor <address>") is no valid mailto address: mail
    // programs drop or mangle it. The address itself is one per program, so it still tells the
    // maker which program the mail is about.
    return QStringLiteral("mailto:") + makerMailAddress(program);
}

QString makerWebsite()
{
    QString site = QString::fromUtf8(BuildInfo::makerWebsite);
    if (!site.endsWith(QLatin1Char('/')))
        site += QLatin1Char('/');
    return site;
}

QString makerWebPage() { return makerWebsite() + QStringLiteral("index.htm"); }

namespace {
// A link the desktop did not take (no browser, no mail program) would otherwise show nothing at
// all: the user is told which link it was, so they can open it by hand.
bool reportedUnlessOpened(bool opened, const QString& link)
{
    if (!opened)
        reportNotOpened(link);
    return opened;
}
}

void reportNotOpened(const QString& linkOrFile)
{
    prompt().error(QStringLiteral("Could not open \"%1\".").arg(linkOrFile));
}

bool emailMaker(Program program)
{
    const QString link = programMailLink(program);
    return reportedUnlessOpened(FNSENDEMAIL(link), link);
}

bool openMakerWebPage()
{
    const QString link = makerWebPage();
    return reportedUnlessOpened(FNOPENWEBSITE(link), link);
}
