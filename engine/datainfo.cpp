#include "datainfo.h"

#include <QFile>
#include <QFileInfo>

#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

enum class FileRead { Done, Missing, Failed };

// Reads a whole regular file. Anything else named by the path (a folder, a FIFO, a device) is a
// failure without being read: a FIFO would block and a device might never end.
FileRead readRegularFile(const QString& path, QByteArray& out)
{
    out.clear();
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? FileRead::Missing : FileRead::Failed;
    if (!S_ISREG(st.st_mode))
        return FileRead::Failed;
    // Non-blocking, so that a path swapped for a FIFO since the test above cannot block the open.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? FileRead::Missing : FileRead::Failed;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer { fd };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0)
        return FileRead::Failed;
    try {
        qint64 capacity = qint64(st.st_size);
        out.resize(capacity + 1); // one byte more shows a file that grew since
        qint64 filled = 0;
        for (;;) {
            if (filled == capacity + 1) {
                capacity = capacity * 2 + 65536;
                out.resize(capacity + 1);
            }
            const ssize_t got = ::read(fd, out.data() + filled, size_t(capacity + 1 - filled));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                out.clear();
                return FileRead::Failed;
            }
            if (got == 0)
                break;
            filled += got;
        }
        out.truncate(filled);
    } catch (const std::bad_alloc&) {
        out = QByteArray();
        return FileRead::Failed;
    }
    return FileRead::Done;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return FileRead::Missing;
    if (!info.isFile())
        return FileRead::Failed;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileRead::Failed;
    out = file.readAll();
    return file.error() == QFileDevice::NoError ? FileRead::Done : FileRead::Failed;
#endif
}

bool isValidUtf8(const unsigned char* p, qsizetype n)
{
    qsizetype i = 0;
    while (i < n) {
        // Plain ASCII, the bulk of an address file, 16 bytes a step.
        while (n - i >= 16) {
            quint64 a, b;
            std::memcpy(&a, p + i, 8);
            std::memcpy(&b, p + i + 8, 8);
            if ((a | b) & 0x8080808080808080ull)
                break;
            i += 16;
        }
        if (i >= n)
            break;
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        quint32 code = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (n - i < length)
            return false;
        for (int k = 1; k < length; ++k) {
            const unsigned t = p[i + k];
            if ((t & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (t & 0x3F);
        }
        if (length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
            return false;
        if (length == 4 && (code < 0x10000 || code > 0x10FFFF))
            return false;
        i += length;
    }
    return true;
}

// Windows-1252 bytes 0x80-0x9F; the five unassigned ones stand for the control of the same
// number, as Windows itself converts them.
constexpr char16_t cp1252High[32]
    = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
          0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
          0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

char16_t cp1252ToUnicode(unsigned char c)
{
    return (c >= 0x80 && c < 0xA0) ? cp1252High[c - 0x80] : char16_t(c);
}

int utf8Length(char16_t u) { return u < 0x80 ? 1 : u < 0x800 ? 2 : 3; }

QByteArray cp1252ToUtf8(const QByteArray& in)
{
    const auto* p = reinterpret_cast<const unsigned char*>(in.constData());
    const qsizetype n = in.size();
    qsizetype size = 0;
    for (qsizetype i = 0; i < n; ++i)
        size += p[i] < 0x80 ? 1 : utf8Length(cp1252ToUnicode(p[i]));
    QByteArray out(size, Qt::Uninitialized);
    char* o = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            *o++ = char(c);
            continue;
        }
        const char16_t u = cp1252ToUnicode(c);
        if (u < 0x800) {
            *o++ = char(0xC0 | (u >> 6));
        } else {
            *o++ = char(0xE0 | (u >> 12));
            *o++ = char(0x80 | ((u >> 6) & 0x3F));
        }
        *o++ = char(0x80 | (u & 0x3F));
    }
    return out;
}

// Calls lineEnd(position, next) for every line end in the text, in order: position is where the
// end begins, next where the following line starts (after CR LF, or after a lone CR or LF).
template <class F> void scanLineEnds(const char* d, qsizetype n, F&& lineEnd)
{
    qsizetype next = 0;
    auto atBreak = [&](qsizetype p) {
        if (p < next)
            return; // the LF of a CR LF
        qsizetype after = p + 1;
        if (d[p] == '\r' && after < n && d[after] == '\n')
            ++after;
        lineEnd(p, after);
        next = after;
    };
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; n - i >= 16; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        unsigned mask = unsigned(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
        while (mask) {
            atBreak(i + std::countr_zero(mask));
            mask &= mask - 1;
        }
    }
#endif
    for (; i < n; ++i)
        if (d[i] == '\n' || d[i] == '\r')
            atBreak(i);
}

// Calls line(start, end) for every line, end excluding the line end.
template <class F> void forEachLine(const char* d, qsizetype n, F&& line)
{
    qsizetype start = 0;
    scanLineEnds(d, n, [&](qsizetype p, qsizetype next) {
        line(start, p);
        start = next;
    });
    if (start < n)
        line(start, n);
}

} // namespace

void OffsetArray::reset(qint64 maxValue, qint64 count)
{
    m_32 = {};
    m_64 = {};
    m_wide = maxValue > qint64(std::numeric_limits<quint32>::max());
    if (m_wide)
        m_64.reserve(size_t(count));
    else
        m_32.reserve(size_t(count));
}

void OffsetArray::clear() { reset(0, 0); }

QByteArray DataLines::decode(QByteArray&& bytes)
{
    QByteArray text = std::move(bytes);
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    // Nothing after the first NUL byte is read.
    if (const void* nul = std::memchr(text.constData(), 0, size_t(text.size())))
        text.truncate(static_cast<const char*>(nul) - text.constData());
    if (isValidUtf8(reinterpret_cast<const unsigned char*>(text.constData()), text.size()))
        return text;
    QByteArray converted = cp1252ToUtf8(text);
    return converted;
}

void DataLines::clear()
{
    m_text = QByteArray();
    m_starts.clear();
    m_records.clear();
}

void DataLines::assign(QByteArray&& bytes)
{
    clear();
    m_text = decode(std::move(bytes));
    const char* d = m_text.constData();
    const qsizetype n = m_text.size();

    // Counted first, so that the index is allocated once at its exact size.
    qint64 lines = 0;
    qint64 records = 0;
    bool inRecord = false;
    forEachLine(d, n, [&](qsizetype start, qsizetype end) {
        ++lines;
        const bool empty = start == end;
        if (empty == inRecord) {
            inRecord = !inRecord;
            records += inRecord;
        }
    });

    m_starts.reset(n, lines);
    m_records.reset(lines, records);
    qint64 index = 0;
    inRecord = false;
    forEachLine(d, n, [&](qsizetype start, qsizetype end) {
        m_starts.push_back(start);
        // A line that is not empty outside a record starts one; an empty line inside ends it.
        const bool empty = start == end;
        if (empty == inRecord) {
            inRecord = !inRecord;
            if (inRecord)
                m_records.push_back(index);
        }
        ++index;
    });
}

qint64 DataLines::lineSize(qint64 i) const
{
    const qint64 start = m_starts[i];
    qint64 end = i + 1 < m_starts.size() ? m_starts[i + 1] : m_text.size();
    const char* d = m_text.constData();
    if (end > start && d[end - 1] == '\n')
        --end;
    if (end > start && d[end - 1] == '\r')
        --end;
    return end - start;
}

QString DataLines::line(qint64 i) const
{
    return QString::fromUtf8(lineData(i), qsizetype(lineSize(i)));
}

const PropertyTable& TDATAINFO::properties() const
{
    using T = TDATAINFO;
    static const PropertyTable table = {
        textProperty<T>("FULLFILENAME", &T::FULLFILENAME),
        integerProperty<T>("STARTLABNUM", &T::STARTLABNUM, 1),
        integerProperty<T>("RepeatLabelNum", &T::RepeatLabelNum, 1),
        textProperty<T>("PicFileName", &T::PicFileName),
    };
    return table;
}

bool TDATAINFO::LOADDATA()
{
    if (STARTLABNUM < 1)
        STARTLABNUM = 1;
    if (RepeatLabelNum < 1)
        RepeatLabelNum = 1;
    m_loadError.clear();
    // The old lines and records go together before the file is read, also when the read fails,
    // so no record index is ever left beside lines it does not belong to.
    m_lines.clear();
    if (FULLFILENAME.isEmpty())
        return false;
    QByteArray bytes;
    switch (readRegularFile(FULLFILENAME, bytes)) {
    case FileRead::Missing:
        return false;
    case FileRead::Failed:
        m_loadError = QStringLiteral("Cannot open file %1").arg(FULLFILENAME);
        return false;
    case FileRead::Done:
        break;
    }
    try {
        m_lines.assign(std::move(bytes));
    } catch (const std::bad_alloc&) {
        m_lines.clear();
        m_loadError = QStringLiteral("Cannot open file %1").arg(FULLFILENAME);
        return false;
    }
    return true;
}

bool TDATAINFO::GETLABEL(qint32 n, QStringList& list) const
{
    const OffsetArray& records = m_lines.recordStarts();
    if (n < 0 || n >= records.size())
        return false;
    for (qint64 i = records[n]; i < m_lines.lineCount(); ++i) {
        const qint64 size = m_lines.lineSize(i);
        if (size == 0)
            break;
        list.append(QString::fromUtf8(m_lines.lineData(i), qsizetype(size)));
    }
    return true;
}

qint32 TDATAINFO::LABELCOUNT() const { return saturate32(sheetPositions().labelCount()); }

bool TDATAINFO::LoadMainPic()
{
    if (PicFileName.isEmpty())
        return false;
    QByteArray bytes;
    const FileRead read = readRegularFile(PicFileName, bytes);
    if (read == FileRead::Missing)
        return false;
    PICLOADED = true;
    QImage picture;
    const QByteArray kind = QFileInfo(PicFileName).suffix().toLatin1();
    if (read != FileRead::Done
        || !picture.loadFromData(bytes, kind.isEmpty() ? nullptr : kind.constData()))
        PICLOADED = false;
    else
        MAINPICTURE = std::move(picture);
    return PICLOADED;
}
