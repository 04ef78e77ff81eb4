#include "testsupport.h"

#include "programvalues.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

Prompt::Button RecordingPrompt::ask(Kind kind, const QString& text, int buttons)
{
    boxes.push_back({ kind, text, buttons });
    if (!answers.empty()) {
        Button b = answers.front();
        answers.pop_front();
        return b;
    }
    if (defaultAnswer)
        return *defaultAnswer;
    for (Button b : { Button::Ok, Button::Yes, Button::No, Button::Cancel })
        if (buttons & int(b))
            return b;
    return Button::Ok;
}

QStringList RecordingPrompt::texts() const
{
    QStringList list;
    for (const Box& b : boxes)
        list << b.text;
    return list;
}

void EngineTest::SetUp()
{
    ASSERT_TRUE(temp.isValid());
    auto store = std::make_unique<MemorySettingsStore>();
    m_store = store.get();
    m_oldStore = setSettingsStore(std::move(store));
    m_oldPrompt = setPrompt(&prompt);
    globals() = ProgramValues();
    setStartupValues("Vintor");
    QDir().mkpath(temp.path() + "/program");
    globals().programFolder = temp.path() + "/program/";
    fixedNow = QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26));
    globals().now = [this] { return fixedNow; };
}

void EngineTest::TearDown()
{
    setPrompt(m_oldPrompt);
    setSettingsStore(std::move(m_oldStore));
    m_store = nullptr;
    globals() = ProgramValues();
}

QString EngineTest::useIniStore()
{
    QString path = temp.path() + "/config/Vintor.ini";
    setSettingsStore(std::make_unique<QSettingsStore>(path));
    m_store = nullptr;
    return path;
}

QString EngineTest::programFolder() const { return globals().programFolder; }

QString EngineTest::tempPath(const QString& name) const { return temp.path() + "/" + name; }

QString testDataPath(const QString& name) { return QStringLiteral(VINTOR_TEST_DATA "/") + name; }

QByteArray readFileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray inChildWithFileSizeLimit(qint64 limit, const std::function<QByteArray()>& work)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (child == 0) {
        ::close(fds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small {};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = rlim_t(limit);
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
            ::_exit(2);
        const QByteArray result = work();
        const char* p = result.constData();
        qsizetype left = result.size();
        while (left > 0) {
            const ssize_t n = ::write(fds[1], p, size_t(left));
            if (n <= 0)
                ::_exit(3);
            p += n;
            left -= n;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        result.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the child with the file size limit failed, status " << status;
        return {};
    }
    return result;
}
