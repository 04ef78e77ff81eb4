#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

// Qt's print dialog talks to the scheduler through libcups's default connection of the thread it
// runs on, which waits a minute for each answer and then tries again: a scheduler that takes
// connections but no longer answers (hung, or stopped) froze the window for minutes inside the
// dialog, out of reach of the program's own time limit.
//
// While a relay lives, that connection of the thread that made it goes to a socket of the relay
// instead (cupsSetServer), whose own thread passes every byte on to the scheduler that was in force
// before. A request that got no answer within schedulerTimeLimitMs is answered by the relay itself
// with "503 Service Unavailable", which ends libcups's wait, and the scheduler counts as silent:
// every further request is answered so at once, until the scheduler answers again (the request
// left waiting gets its answer or its connection ends). A scheduler that cannot be reached at all
// gets the same answer, but does not count as silent. The program's own talks (scheduler.h) go
// past the relay to the scheduler itself.
class SchedulerRelay {
public:
    // onSilence runs on the relay's thread each time the scheduler falls silent.
    explicit SchedulerRelay(std::function<void()> onSilence = {});
    // Puts this thread's scheduler back and ends the relay.
    ~SchedulerRelay();
    SchedulerRelay(const SchedulerRelay&) = delete;
    SchedulerRelay& operator=(const SchedulerRelay&) = delete;

    // False when no relay could be set up (no socket); the connection is then left as it was.
    bool active() const;
    // The scheduler left a request unanswered and has not answered since.
    bool silent() const;

private:
    struct Relay;
    std::unique_ptr<Relay> m_relay;
    QByteArray m_previousServer;
    QByteArray m_previousUpstream;
};

// The scheduler that talks from this thread go to, as cupsServer() would say it, a relay of this
// thread left out.
QByteArray schedulerServer();
