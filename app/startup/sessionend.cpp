#include "sessionend.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The socket pair's ends: the handler writes to [0], the event loop reads [1]. -1 when none.
int signalSockets[2] = { -1, -1 };

extern "C" void onEndSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full socket already holds a byte that wakes the loop; nothing is lost by a failed write.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
    errno = saved;
}
}

SessionEnd::SessionEnd(std::function<void()> writeSettings, std::function<bool()> closed)
    : m_writeSettings(std::move(writeSettings))
    , m_closed(std::move(closed))
{
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::commitDataRequest, this, &SessionEnd::commitData);
        connect(gui, &QCoreApplication::aboutToQuit, this, &SessionEnd::aboutToQuit);
    }
    if (signalSockets[0] != -1)
        return; // another SessionEnd has the signals
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0) {
        signalSockets[0] = signalSockets[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SessionEnd::signalArrived);
    struct sigaction action { };
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(signalsCaught); ++i)
        ::sigaction(signalsCaught[i], &action, &m_before[i]);
}

SessionEnd::~SessionEnd()
{
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < std::size(signalsCaught); ++i)
        ::sigaction(signalsCaught[i], &m_before[i], nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void SessionEnd::commitData()
{
    if (m_writeSettings)
        m_writeSettings();
}

void SessionEnd::aboutToQuit()
{
    if (!m_signalled && !(m_closed && m_closed()))
        commitData();
}

void SessionEnd::signalArrived()
{
    char bytes[16];
    while (::read(signalSockets[1], bytes, sizeof bytes) > 0) { }
    // A second signal while the settings are written asks for nothing more.
    m_notifier->setEnabled(false);
    m_signalled = true;
    commitData();
    // exit, not quit: quit would send every window a close request, and the main window's asks
    // the save-first questions. exit ends every event loop, a dialog's included.
    QCoreApplication::exit(0);
}
