#pragma once

// What the libFuzzer targets share: a scratch folder (in memory where there is one) for readers
// that take a file name, and the check that ends a run on a broken promise.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

// Ends the run as a finding: libFuzzer reports the input that led here.
inline void fuzzCheck(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

class FuzzWorkplace {
public:
    FuzzWorkplace()
        : m_dir(QDir(QStringLiteral("/dev/shm")).exists()
                ? QStringLiteral("/dev/shm/vintor-fuzz-XXXXXX")
                : QDir::tempPath() + QStringLiteral("/vintor-fuzz-XXXXXX"))
    {
        fuzzCheck(m_dir.isValid(), "scratch folder");
    }
    // Writes the bytes to a file of the scratch folder and returns its path.
    QString write(const char* data, qint64 size, const QString& name = QStringLiteral("input"))
    {
        const QString path = m_dir.path() + u'/' + name;
        QFile file(path);
        fuzzCheck(
            file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data, size) == size,
            "writing the input");
        return path;
    }

private:
    QTemporaryDir m_dir;
};
