#pragma once

#include "programversion.h"

#include <QString>
#include <QUrl>

// Hands an address to the desktop (the browser or the mail program). Tests install their own so
// that nothing is started.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // True when the desktop accepted the address.
    virtual bool openUrl(const QUrl& url) = 0;
};

// Installs opener (not owned) and returns the one it replaces; nullptr restores the desktop's
// (QDesktopServices).
LinkOpener* setLinkOpener(LinkOpener* opener);
// The opener in use, for other addresses a program hands to the desktop after its own checks.
LinkOpener& linkOpener();

// Hand a mail link (mailto: only) or a web address (http: or https: only) to the desktop. A link
// of any other form is refused and never reaches the opener. True when the desktop accepted it.
bool FNSENDEMAIL(const QString& link);
bool FNOPENWEBSITE(const QString& address);

// The maker's addresses, values of the build.
QString makerMailAddress(Program program);
// "mailto:" followed by the program's mail address.
QString programMailLink(Program program);
// The web site address as the About box shows it, ending with "/".
QString makerWebsite();
// The maker's web page: the web site address followed by "index.htm".
QString makerWebPage();

// The mail and web commands of the About boxes and of the labelling program's Help menu
// ("Email us...", "Go to web site...").
bool emailMaker(Program program);
bool openMakerWebPage();
