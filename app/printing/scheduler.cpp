#include "scheduler.h"

#include "schedulerrelay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <cups/cups.h>

#include <atomic>
#include <thread>

QString printSystemSilentText() { return QStringLiteral("The print system does not answer."); }

SchedulerLink::SchedulerLink(http_t* http)
    : m_http(http)
{
    // libcups calls back once a wait for the scheduler has lasted the time limit; the answer 0
    // ends the wait (the request then fails with a time-out) where libcups would go on waiting.
    httpSetTimeout(m_http, schedulerTimeLimitMs / 1000.0, &SchedulerLink::onTimeout, this);
}

int SchedulerLink::onTimeout(http_t*, void* link)
{
    static_cast<SchedulerLink*>(link)->m_silent = true;
    return 0;
}

ipp_t* SchedulerLink::ask(ipp_t* request, const char* resource, const char* file)
{
    if (m_silent) {
        // A reconnection would take the connection and wait once more for an answer.
        ippDelete(request);
        return nullptr;
    }
    return file ? cupsDoFileRequest(m_http, request, resource, file)
                : cupsDoRequest(m_http, request, resource);
}

namespace {
// Runs work in a worker thread and serves this thread's events but user input until it is done.
// Asked to block, or without an event loop to serve (no application, or another thread), work
// runs right here.
void awayFromTheWindow(const std::function<void()>& work, WhileWaiting waiting)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (waiting == WhileWaiting::Block || !app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    QEventLoop loop;
    std::atomic<bool> done { false };
    std::thread worker([&] {
        work();
        done = true;
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    while (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
}
}

SchedulerTalk talkToScheduler(
    const std::function<void(SchedulerLink& link)>& talk, QString* reason, WhileWaiting waiting)
{
    // The server, port and encryption are read here: a server set with cupsSetServer belongs to
    // the thread that set it, and the talk runs in another. A relay in this thread is for Qt's
    // calls; the program's talks keep their own limit and go to the scheduler itself.
    const QByteArray server = schedulerServer();
    const int port = ippPort();
    const http_encryption_t encryption = cupsEncryption();
    SchedulerTalk outcome = SchedulerTalk::Done;
    QString why;
    awayFromTheWindow(
        [&] {
            QElapsedTimer clock;
            clock.start();
            http_t* http = httpConnect2(server.constData(), port, nullptr, AF_UNSPEC, encryption, 1,
                schedulerTimeLimitMs, nullptr);
            if (!http) {
                outcome = clock.elapsed() >= schedulerTimeLimitMs ? SchedulerTalk::Silent
                                                                  : SchedulerTalk::Unreachable;
                why = QString::fromUtf8(cupsLastErrorString());
                return;
            }
            {
                SchedulerLink link(http);
                talk(link);
                if (link.silent())
                    outcome = SchedulerTalk::Silent;
            }
            httpClose(http);
        },
        waiting);
    if (reason)
        *reason = outcome == SchedulerTalk::Silent ? printSystemSilentText() : why;
    return outcome;
}
