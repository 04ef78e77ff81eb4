#pragma once

#include <QString>

#include <functional>

typedef struct _http_s http_t;
typedef struct _ipp_s ipp_t;

// How long the program waits on the CUPS scheduler: for the connection, and then for each answer
// or each part of a document it sends. A scheduler that has stopped answering (hung, or stopped
// with SIGSTOP) still takes connections, and libcups alone would wait a minute per request.
inline constexpr int schedulerTimeLimitMs = 3000;

// The message for a scheduler that took the connection but did not answer in time.
QString printSystemSilentText();

enum class SchedulerTalk {
    Done, // the talk ran to its end, whatever the scheduler answered
    Silent, // a request got no answer within the time limit; the talk was cut short there
    Unreachable, // no connection: no scheduler runs (or it cannot be reached at all)
};

// One connection to the scheduler, under the time limit, as a talk sees it.
class SchedulerLink {
public:
    explicit SchedulerLink(http_t* http);
    http_t* http() const { return m_http; }
    // Sends request (which it takes over) to the resource ("/", "/printers/NAME"), with the file
    // as its document when one is given, and returns the response (the caller's to delete), or
    // null with cupsLastError() saying why. Once a request got no answer in time, nothing more is
    // sent: each further request returns null at once.
    ipp_t* ask(ipp_t* request, const char* resource, const char* file = nullptr);
    bool silent() const { return m_silent; }

private:
    static int onTimeout(http_t* http, void* link);
    http_t* m_http;
    bool m_silent = false;
};

// Whether the window's events are served while the talk waits.
enum class WhileWaiting {
    ServeEvents, // all but user input, so that the window keeps repainting
    Block, // for a talk from inside a window's own show or paint, which must not run again
};

// Runs talk on a connection of its own to the scheduler that CUPS_SERVER (or the client
// configuration) names. The talk runs in a worker thread while this thread waits as asked; talk
// must not touch widgets, and reads cupsLastErrorString() itself (it is kept per thread). When
// the connection cannot be made within the time limit, talk is not run and reason (when given)
// says why.
SchedulerTalk talkToScheduler(const std::function<void(SchedulerLink& link)>& talk,
    QString* reason = nullptr, WhileWaiting waiting = WhileWaiting::ServeEvents);
