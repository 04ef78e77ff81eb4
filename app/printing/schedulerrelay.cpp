#include "schedulerrelay.h"

#include "scheduler.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cups/cups.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <list>
#include <thread>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

// The scheduler a relay of this thread stands for; empty without one.
thread_local QByteArray t_relayedServer;

constexpr qsizetype bufferLimit = 1 << 20;
constexpr char unavailable[]
    = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Moves what the socket has into buffer; false once the other side has closed or failed.
bool readInto(int fd, QByteArray& buffer)
{
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            buffer.append(chunk, n);
            if (buffer.size() >= bufferLimit)
                return true;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
}

// Writes what it can of buffer; false when the other side has gone.
bool writeFrom(int fd, QByteArray& buffer)
{
    while (!buffer.isEmpty()) {
        const ssize_t n = ::send(fd, buffer.constData(), size_t(buffer.size()), MSG_NOSIGNAL);
        if (n > 0) {
            buffer.remove(0, n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
    return true;
}

// One connection of the dialog's libcups, and its own connection to the scheduler.
struct Link {
    int client = -1;
    int upstream = -1;
    QByteArray toClient;
    QByteArray toUpstream;
    // The client sent a request that has had no byte of answer yet, last at sent.
    bool waiting = false;
    Clock::time_point sent;
    // The relay answers this connection itself: "unavailable" once the request's head is in,
    // then it waits for the client to close.
    bool refusing = false;
    bool refused = false;
    bool shutDown = false;
    QByteArray head;
    bool upstreamEnded = false;
};
}

struct SchedulerRelay::Relay {
    QByteArray folder;
    QByteArray socketPath;
    int listener = -1;
    int wake[2] = { -1, -1 };
    http_addrlist_t* upstream = nullptr;
    std::function<void()> onSilence;
    std::atomic<bool> silent { false };
    std::atomic<bool> stop { false };
    std::list<Link> links;
    // Connections of requests that were given up: the first sign of life on one (its answer, or
    // its end) says that the scheduler answers again.
    std::vector<int> probes;
    std::thread thread;

    ~Relay()
    {
        for (Link& link : links) {
            closeFd(link.client);
            closeFd(link.upstream);
        }
        for (int& fd : probes)
            closeFd(fd);
        closeFd(listener);
        closeFd(wake[0]);
        closeFd(wake[1]);
        if (upstream)
            httpAddrFreeList(upstream);
        if (!socketPath.isEmpty())
            ::unlink(socketPath.constData());
        if (!folder.isEmpty())
            ::rmdir(folder.constData());
    }

    bool open(const QByteArray& server)
    {
        const QByteArray port = QByteArray::number(ippPort());
        upstream = httpAddrGetList(server.constData(), AF_UNSPEC, port.constData());
        if (!upstream)
            return false;
        // A folder of this user's only, so that no one else reaches the scheduler through it; the
        // socket's name must fit into a socket address.
        QList<QByteArray> places;
        if (const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"); !runtime.isEmpty())
            places << runtime;
        places << QFile::encodeName(QDir::tempPath()) << QByteArray("/tmp");
        sockaddr_un address {};
        for (const QByteArray& place : places) {
            QByteArray pattern = place + "/vintor-cups-XXXXXX";
            if (pattern.size() + 12 >= qsizetype(sizeof address.sun_path)
                || !::mkdtemp(pattern.data()))
                continue;
            folder = pattern;
            break;
        }
        if (folder.isEmpty())
            return false;
        socketPath = folder + "/cups.sock";
        address.sun_family = AF_UNIX;
        std::copy_n(socketPath.constData(), socketPath.size(), address.sun_path);
        listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (listener < 0
            || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener, 16) != 0 || ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
            return false;
        thread = std::thread([this] { run(); });
        return true;
    }

    void fallSilent()
    {
        if (!silent.exchange(true) && onSilence)
            onSilence();
    }

    void refuse(Link& link)
    {
        link.refusing = true;
        link.toUpstream.clear();
        link.waiting = false;
    }

    void accept()
    {
        for (;;) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0)
                return;
            Link& link = links.emplace_back();
            link.client = fd;
            if (silent) {
                refuse(link);
                continue;
            }
            // A scheduler that takes no connection within the limit is as silent as one that
            // takes it and does not answer.
            const Clock::time_point start = Clock::now();
            int sock = -1;
            http_addrlist_t* connected
                = httpAddrConnect2(upstream, &sock, schedulerTimeLimitMs, nullptr);
            if (!connected) {
                if (Clock::now() - start >= std::chrono::milliseconds(schedulerTimeLimitMs))
                    fallSilent();
                refuse(link);
                continue;
            }
            setNonBlocking(sock);
            link.upstream = sock;
        }
    }

    void giveUp(Link& link)
    {
        if (link.upstream >= 0)
            probes.push_back(link.upstream);
        link.upstream = -1;
        refuse(link);
        // Nothing of an answer went to the client yet: the relay's own one goes in its place.
        link.refused = true;
        link.toClient = unavailable;
        fallSilent();
    }

    void run()
    {
        std::vector<pollfd> fds;
        while (!stop) {
            fds.clear();
            fds.push_back({ wake[0], POLLIN, 0 });
            fds.push_back({ listener, POLLIN, 0 });
            for (int probe : probes)
                fds.push_back({ probe, POLLIN, 0 });
            int timeout = -1;
            const Clock::time_point now = Clock::now();
            for (Link& link : links) {
                short clientEvents = 0;
                if (link.refusing || link.toUpstream.size() < bufferLimit)
                    clientEvents |= POLLIN;
                if (!link.toClient.isEmpty())
                    clientEvents |= POLLOUT;
                fds.push_back({ link.client, clientEvents, 0 });
                if (link.upstream >= 0) {
                    short upstreamEvents = 0;
                    if (link.toClient.size() < bufferLimit)
                        upstreamEvents |= POLLIN;
                    if (!link.toUpstream.isEmpty())
                        upstreamEvents |= POLLOUT;
                    fds.push_back({ link.upstream, upstreamEvents, 0 });
                }
                if (link.waiting) {
                    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        link.sent + std::chrono::milliseconds(schedulerTimeLimitMs) - now)
                                          .count();
                    const int wait = int(std::clamp<long long>(left, 0, schedulerTimeLimitMs));
                    timeout = timeout < 0 ? wait : std::min(timeout, wait);
                }
            }
            if (::poll(fds.data(), nfds_t(fds.size()), timeout) < 0 && errno != EINTR)
                return;
            if (stop)
                return;
            std::size_t i = 2;
            // Any sign of life on a given-up request: the scheduler answers again.
            bool alive = false;
            for (std::size_t p = 0; p < probes.size(); ++p)
                if (fds[i++].revents)
                    alive = true;
            if (alive) {
                for (int& probe : probes)
                    closeFd(probe);
                probes.clear();
                silent = false;
            }
            for (auto it = links.begin(); it != links.end();) {
                Link& link = *it;
                const short clientEvents = fds[i++].revents;
                const short upstreamEvents = link.upstream >= 0 ? fds[i++].revents : 0;
                if (!serve(link, clientEvents, upstreamEvents)) {
                    closeFd(link.client);
                    closeFd(link.upstream);
                    it = links.erase(it);
                } else {
                    ++it;
                }
            }
            if (fds[1].revents)
                accept();
        }
    }

    // One round of the connection; false when it is over.
    bool serve(Link& link, short clientEvents, short upstreamEvents)
    {
        if (clientEvents & (POLLIN | POLLHUP | POLLERR)) {
            QByteArray received;
            const bool open = readInto(link.client, received);
            if (link.refusing) {
                link.head += received.left(bufferLimit - link.head.size());
                if (!link.refused && link.head.contains("\r\n\r\n")) {
                    link.refused = true;
                    link.toClient = unavailable;
                }
            } else if (!received.isEmpty()) {
                link.toUpstream += received;
                link.waiting = true;
                link.sent = Clock::now();
            }
            if (!open)
                return false;
        }
        if (link.upstream >= 0 && (upstreamEvents & (POLLIN | POLLHUP | POLLERR))) {
            const qsizetype before = link.toClient.size();
            link.upstreamEnded = !readInto(link.upstream, link.toClient);
            if (link.toClient.size() > before)
                link.waiting = false;
            if (link.upstreamEnded)
                closeFd(link.upstream);
        }
        if (link.upstream >= 0 && !link.toUpstream.isEmpty()
            && !writeFrom(link.upstream, link.toUpstream)) {
            link.upstreamEnded = true;
            closeFd(link.upstream);
        }
        if (!link.toClient.isEmpty() && !writeFrom(link.client, link.toClient))
            return false;
        // The relay's own answer ends the connection: its end tells libcups to make a new one.
        if (link.refused && link.toClient.isEmpty() && !link.shutDown) {
            ::shutdown(link.client, SHUT_WR);
            link.shutDown = true;
        }
        // The scheduler closed its end: so does the relay, once the client has all of it.
        if (link.upstreamEnded && !link.refusing && link.toClient.isEmpty())
            return false;
        if (link.waiting && link.upstream >= 0
            && Clock::now() - link.sent >= std::chrono::milliseconds(schedulerTimeLimitMs))
            giveUp(link);
        return true;
    }
};

SchedulerRelay::SchedulerRelay(std::function<void()> onSilence)
{
    // Only a scheduler of this machine: libcups names the relay's socket "localhost" in each
    // request, which a scheduler elsewhere would not take as its own name.
    const QByteArray server = schedulerServer();
    const bool local = server.startsWith('/') || server == "localhost" || server.startsWith("127.")
        || server == "::1" || server == "[::1]";
    if (!local)
        return;
    auto relay = std::make_unique<Relay>();
    relay->onSilence = std::move(onSilence);
    if (!relay->open(server))
        return;
    m_relay = std::move(relay);
    m_previousServer = cupsServer();
    m_previousUpstream = t_relayedServer;
    t_relayedServer = server;
    cupsSetServer(m_relay->socketPath.constData());
}

SchedulerRelay::~SchedulerRelay()
{
    if (!m_relay)
        return;
    // libcups closes its connection to the relay here.
    cupsSetServer(m_previousServer.constData());
    t_relayedServer = m_previousUpstream;
    m_relay->stop = true;
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(m_relay->wake[1], &byte, 1);
    m_relay->thread.join();
}

bool SchedulerRelay::active() const { return m_relay != nullptr; }

bool SchedulerRelay::silent() const { return m_relay && m_relay->silent; }

QByteArray schedulerServer()
{
    return t_relayedServer.isEmpty() ? QByteArray(cupsServer()) : t_relayedServer;
}
