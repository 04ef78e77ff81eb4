#pragma once

#include <QObject>

#include <csignal>
#include <functional>

class QSocketNotifier;

// The end of a run that no close request comes before: SIGTERM, SIGHUP or SIGINT (a service
// manager, a closed terminal, Ctrl+C) and the desktop session's end. Each writes the settings, as
// the close request does but without a question, and then ends the event loop; nothing else is
// saved, so the job file stays as it is on disk.
//
// A signal handler may do next to nothing: it writes one byte into a socket pair, and the event
// loop reads it and does the work. Only one SessionEnd lives at a time; it puts the signals'
// earlier handlers back when it goes.
class SessionEnd : public QObject {
    Q_OBJECT
public:
    // writeSettings writes the settings without a question. closed tells whether the run's close
    // request has written them already, so that the end of the event loop need not.
    SessionEnd(std::function<void()> writeSettings, std::function<bool()> closed);
    ~SessionEnd() override;
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

    // Whether the signals are caught (a socket pair or a handler could not be set up otherwise).
    bool catchesSignals() const { return m_notifier != nullptr; }

    // The signals that end a run this way.
    static constexpr int signalsCaught[] = { SIGTERM, SIGHUP, SIGINT };

    // The session manager asks the program to keep its data: the settings are written, and the
    // run goes on until the session ends it.
    void commitData();
    // The event loop ends without the close request (the session manager's quit): the settings
    // are written unless the close request or a signal has written them.
    void aboutToQuit();

private:
    void signalArrived();
    std::function<void()> m_writeSettings;
    std::function<bool()> m_closed;
    bool m_signalled = false;
    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_before[std::size(signalsCaught)] {};
};
