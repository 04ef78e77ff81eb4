/*
 * Holds helpers shared by the tests: a prompt that records boxes and answers from a script, and
 * the EngineTest fixture, which gives each test a fresh context, store, prompt, program folder and
 * clock. It also has whole-file reads and writes and runners that fork a restricted child. Each
 * runner hands inChild a prepare step that sets the restriction inside the child, then the work to
 * run after it. Work's bytes come back through a pipe, and a prepare that fails turns into nullopt
 * so the caller can skip.
 */
#include "testsupport.h"

#include "programvalues.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <grp.h>
#include <initializer_list>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

Prompt::Button RecordingPrompt::ask(Kind kind, const QString& text, int buttons)
{
    boxes.push_back({ kind, text, buttons });
    // Every box is recorded, even one answered from the script. With no script and no default, the
    // first of Ok, Yes, No, Cancel in buttons wins: Yes|No gives Yes, and a mask with none of them
    // gives Ok.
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
    m_context = makeContext();
    // A fresh context starts with an in-memory store of its own.
    m_store = dynamic_cast<MemorySettingsStore*>(&settingsStore());
    ASSERT_TRUE(m_store);
    setPrompt(&prompt);
    setStartupValues("Vintor");
    QDir().mkpath(temp.path() + "/program");
    globals().programFolder = temp.path() + "/program/";
    fixedNow = QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26));
    // The lambda reads fixedNow on each call, so a test may move the clock by assigning fixedNow.
    globals().now = [this] { return fixedNow; };
}

void EngineTest::TearDown()
{
    // Cleared first so it does not outlive the context it was taken from.
    m_store = nullptr;
    m_context.reset();
}

std::unique_ptr<EngineScope> EngineTest::makeContext() { return std::make_unique<EngineScope>(); }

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

namespace {

// The exit code of a child that cannot be made as asked here.
constexpr int childCannotRun = 77;

// Forks a child that runs prepare (false: it cannot be made as asked) and then work, and returns
// what work returned; nullopt when prepare failed. A child that died otherwise fails the test and
// gives an empty result.
std::optional<QByteArray> inChild(
    const char* what, const std::function<bool()>& prepare, const std::function<QByteArray()>& work)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return QByteArray();
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        ::close(fds[0]);
        ::close(fds[1]);
        return QByteArray();
    }
    if (child == 0) {
        ::close(fds[0]);
        if (!prepare())
            ::_exit(childCannotRun);
        const QByteArray result = work();
        const char* p = result.constData();
        qsizetype left = result.size();
        // write may take fewer bytes than asked, so the loop resumes where it stopped. _exit
        // leaves without running inherited exit handlers or flushing copied stdio buffers.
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
    // With its write end closed, the parent sees read return 0 once the child exits. Reading
    // everything before waitpid lets a child whose result overflows the pipe buffer finish.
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
    if (WIFEXITED(status) && WEXITSTATUS(status) == childCannotRun)
        return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the child " << what << " failed, status " << status;
        return QByteArray();
    }
    return result;
}

// Makes every one of the system calls of this process fail with error; false where no filter can
// be set (another architecture, or system call filters not allowed here).
bool failCalls(std::initializer_list<quint32> calls, int error)
{
#if defined(__x86_64__) || defined(__aarch64__)
#if defined(__x86_64__)
    constexpr quint32 arch = AUDIT_ARCH_X86_64;
#else
    constexpr quint32 arch = AUDIT_ARCH_AARCH64;
#endif
    // The architecture is checked first, and a call under another architecture's numbering is
    // allowed. Then the call number is loaded for the matches.
    std::vector<sock_filter> program {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    // Each match jumps over the matches after it and the allow, to the failure.
    const auto count = quint8(calls.size());
    // Offsets count skipped instructions: for three calls at indices 4, 5 and 6, offsets 3, 2 and
    // 1 all land at index 8, past the allow at 7, on the failure.
    quint8 after = count;
    for (const quint32 call : calls)
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, after--, 0));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    program.push_back(
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (quint32(error) & SECCOMP_RET_DATA)));
    sock_fprog filter { static_cast<unsigned short>(program.size()), program.data() };
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
        && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
#else
    Q_UNUSED(calls);
    Q_UNUSED(error);
    return false;
#endif
}

bool forbidRenames()
{
#if defined(__x86_64__)
    return failCalls({ SYS_rename, SYS_renameat, SYS_renameat2 }, EPERM);
#else
    return failCalls({ SYS_renameat, SYS_renameat2 }, EPERM); // there is no plain rename here
#endif
}

} // namespace

QByteArray inChildWithFileSizeLimit(qint64 limit, const std::function<QByteArray()>& work)
{
    const auto limited = [limit] {
        // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small {};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = rlim_t(limit);
        return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    };
    const std::optional<QByteArray> result = inChild("with the file size limit", limited, work);
    if (!result)
        ADD_FAILURE() << "the child could not limit its file size";
    return result.value_or(QByteArray());
}

std::optional<QByteArray> inUnprivilegedChild(const std::function<QByteArray()>& work)
{
    // Looked up before the fork: the child only calls what is safe after it.
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    const bool root = uid == 0;
    if (root) {
        const passwd* nobody = ::getpwnam("nobody");
        // Without a nobody entry, a fixed id serves for both user and group.
        uid = nobody ? nobody->pw_uid : 65534;
        gid = nobody ? nobody->pw_gid : 65534;
    }
    const auto dropped = [root, uid, gid] {
        if (!root)
            return true;
        // Groups and group change before the user, since a process that gave up root can no longer
        // change them. The last two checks prove root cannot be regained.
        return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0
            && ::geteuid() != 0 && ::setuid(0) != 0;
    };
    return inChild("as an unprivileged user", dropped, work);
}

std::optional<QByteArray> inChildThatCannotRename(const std::function<QByteArray()>& work)
{
    return inChild("that cannot rename", forbidRenames, work);
}

std::optional<QByteArray> inChildThatCannotSync(const std::function<QByteArray()>& work)
{
    return inChild(
        "that cannot sync",
        [] {
            return failCalls({ SYS_fsync, SYS_fdatasync }, EIO);
        },
        work);
}
