#include "inisettings.h"

#include "regularfile.h"
#include "settingsstore.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QMutex>

#include <map>

#ifdef Q_OS_UNIX
#include <sys/stat.h>

#include <cstring>
#endif

namespace {
struct WriteRecords {
    QMutex mutex;
    quint64 count = 0;
    std::map<QString, IniWrites> byPath;
};

// One record for the process, as the writes are: the format's write function is handed no
// context, and QSettings writes from the event loop whenever it syncs. Never destroyed: a store
// that goes with the statics makes its last write while they end.
WriteRecords& records()
{
    static WriteRecords* const records = new WriteRecords;
    return *records;
}

void recordWrite(QIODevice& device, bool ok, const QString& error)
{
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    const QString path = file ? QFileInfo(file->fileName()).absoluteFilePath() : QString();
    WriteRecords& r = records();
    QMutexLocker lock(&r.mutex);
    IniWrites& writes = r.byPath[path];
    writes.lastAttempt = ++r.count;
    if (ok)
        writes.lastSuccess = writes.lastAttempt;
    else
        writes.lastError = error;
}

const char* const upperHex = "0123456789ABCDEF";
const char* const lowerHex = "0123456789abcdef";

bool isAsciiAlnum(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return c - u'a' + 10;
}

// Key steps keep letters, digits, "-", "." and "_"; "/" between steps becomes "\"; any other
// character is "%XX" below U+0100 and "%UXXXX" for each UTF-16 unit above.
void appendKey(QByteArray& out, QStringView key)
{
    for (QChar ch : key) {
        const char16_t c = ch.unicode();
        if (c == u'/') {
            out += '\\';
        } else if (isAsciiAlnum(c) || c == u'-' || c == u'.' || c == u'_') {
            out += char(c);
        } else if (c < 0x100) {
            out += '%';
            out += upperHex[c >> 4];
            out += upperHex[c & 0xF];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += upperHex[(c >> shift) & 0xF];
        }
    }
}

// An empty name stands for the keys outside any section.
void appendSection(QByteArray& out, const QString& section)
{
    if (section.isEmpty()) {
        out += "[General]\n";
        return;
    }
    out += '[';
    // "[General]" holds the keys outside any section, so a section of that name is escaped.
    // QSettings has written it so in any letter case, and reads it back as "General".
    if (section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        out += "%General";
    else
        appendKey(out, section);
    out += "]\n";
}

QString storedForm(const QVariant& value)
{
    const QString text = value.toString();
    // A leading "@" marks a typed value, and the reader of the line stops at a NUL.
    if (text.contains(QChar::Null))
        return QStringLiteral("@String(") + text + u')';
    if (text.startsWith(u'@'))
        return u'@' + text;
    return text;
}

void appendValue(QByteArray& out, const QVariant& value)
{
    const QString text = storedForm(value);
    QByteArray body;
    body.reserve(text.size() + 8);
    bool quote = !text.isEmpty() && (text.front() == u' ' || text.back() == u' ');
    // A hexadecimal escape takes every hex digit that follows, so a digit after one is escaped too.
    bool escapeHexDigit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x80) {
            qsizetype end = i + 1;
            while (end < text.size() && text.at(end).unicode() >= 0x80)
                ++end;
            body += QStringView(text).mid(i, end - i).toUtf8();
            i = end - 1;
            escapeHexDigit = false;
            continue;
        }
        if (c == u';' || c == u',' || c == u'=')
            quote = true;
        if (escapeHexDigit && isHexDigit(c)) {
            body += "\\x";
            body += lowerHex[c >> 4];
            body += lowerHex[c & 0xF];
            continue;
        }
        escapeHexDigit = false;
        switch (c) {
        case 0:
            body += "\\0";
            escapeHexDigit = true;
            break;
        case u'\a':
            body += "\\a";
            break;
        case u'\b':
            body += "\\b";
            break;
        case u'\f':
            body += "\\f";
            break;
        case u'\n':
            body += "\\n";
            break;
        case u'\r':
            body += "\\r";
            break;
        case u'\t':
            body += "\\t";
            break;
        case u'\v':
            body += "\\v";
            break;
        case u'"':
        case u'\\':
            body += '\\';
            body += char(c);
            break;
        default:
            if (c < 0x20) {
                body += "\\x";
                if (c >= 0x10)
                    body += lowerHex[c >> 4];
                body += lowerHex[c & 0xF];
                escapeHexDigit = true;
            } else {
                body += char(c);
            }
        }
    }
    if (quote) {
        out += '"';
        out += body;
        out += '"';
    } else {
        out += body;
    }
}

// Reading

class Reader {
public:
    explicit Reader(const QString& text)
        : m_text(text)
    {
    }

    QSettings::SettingsMap read()
    {
        QSettings::SettingsMap values;
        QString section;
        if (m_text.startsWith(QChar(0xFEFF)))
            m_pos = 1;
        while (m_pos < m_text.size()) {
            skipBlanks();
            if (atLineEnd()) {
                skipLineEnd();
                continue;
            }
            const char16_t c = m_text.at(m_pos).unicode();
            if (c == u';' || c == u'#') {
                skipRestOfLine();
            } else if (c == u'[') {
                ++m_pos;
                section = readSection();
            } else {
                readKeyLine(section, values);
            }
        }
        return values;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    bool atLineEnd() const
    {
        return atEnd() || m_text.at(m_pos) == u'\n' || m_text.at(m_pos) == u'\r';
    }
    void skipBlanks()
    {
        while (!atEnd() && (m_text.at(m_pos) == u' ' || m_text.at(m_pos) == u'\t'))
            ++m_pos;
    }
    void skipLineEnd()
    {
        if (atEnd())
            return;
        if (m_text.at(m_pos) == u'\r' && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == u'\n')
            ++m_pos;
        ++m_pos;
    }
    void skipRestOfLine()
    {
        while (!atLineEnd())
            ++m_pos;
        skipLineEnd();
    }
    QString restOfLine()
    {
        const qsizetype start = m_pos;
        while (!atLineEnd())
            ++m_pos;
        const QString line = m_text.mid(start, m_pos - start);
        skipLineEnd();
        return line;
    }

    static QString unescapedKey(QStringView key)
    {
        QString s;
        s.reserve(key.size());
        for (qsizetype i = 0; i < key.size(); ++i) {
            const QChar ch = key.at(i);
            if (ch == u'\\') {
                s += u'/';
            } else if (ch == u'%' && i + 5 < key.size() && key.at(i + 1) == u'U'
                && isHexDigit(key.at(i + 2).unicode()) && isHexDigit(key.at(i + 3).unicode())
                && isHexDigit(key.at(i + 4).unicode()) && isHexDigit(key.at(i + 5).unicode())) {
                char16_t c = 0;
                for (int k = 2; k <= 5; ++k)
                    c = char16_t(c * 16 + hexValue(key.at(i + k).unicode()));
                s += QChar(c);
                i += 5;
            } else if (ch == u'%' && i + 2 < key.size() && isHexDigit(key.at(i + 1).unicode())
                && isHexDigit(key.at(i + 2).unicode())) {
                s += QChar(char16_t(
                    hexValue(key.at(i + 1).unicode()) * 16 + hexValue(key.at(i + 2).unicode())));
                i += 2;
            } else {
                s += ch;
            }
        }
        return s;
    }

    QString readSection()
    {
        QString line = restOfLine();
        const qsizetype close = line.indexOf(u']');
        if (close >= 0)
            line.truncate(close);
        const QString name = line.trimmed();
        if (name.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
            return {};
        if (name.startsWith(u'%')
            && name.mid(1).compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
            return name.mid(1);
        return unescapedKey(name);
    }

    void readKeyLine(const QString& section, QSettings::SettingsMap& values)
    {
        const qsizetype start = m_pos;
        while (!atLineEnd() && m_text.at(m_pos) != u'=')
            ++m_pos;
        if (atLineEnd()) {
            skipLineEnd();
            return;
        }
        const QString key = unescapedKey(QStringView(m_text).mid(start, m_pos - start).trimmed());
        ++m_pos;
        const QString value = readValue();
        if (key.isEmpty())
            return;
        values.insert(section.isEmpty() ? key : section + u'/' + key, value);
    }

    // Escapes as C has them, "\x" and octal digits taking as many digits as follow. A backslash
    // at the end of a line carries the value on in the next line.
    void readEscape(QString& s)
    {
        ++m_pos;
        if (atEnd())
            return;
        const char16_t c = m_text.at(m_pos).unicode();
        ++m_pos;
        switch (c) {
        case u'a':
            s += u'\a';
            break;
        case u'b':
            s += u'\b';
            break;
        case u'f':
            s += u'\f';
            break;
        case u'n':
            s += u'\n';
            break;
        case u'r':
            s += u'\r';
            break;
        case u't':
            s += u'\t';
            break;
        case u'v':
            s += u'\v';
            break;
        case u'x': {
            char32_t v = 0;
            while (!atEnd() && isHexDigit(m_text.at(m_pos).unicode())) {
                v = (v * 16 + char32_t(hexValue(m_text.at(m_pos).unicode()))) & 0xFFFF;
                ++m_pos;
            }
            s += QChar(char16_t(v));
            break;
        }
        case u'\r':
            if (!atEnd() && m_text.at(m_pos) == u'\n')
                ++m_pos;
            break;
        case u'\n':
            break;
        default:
            if (c >= u'0' && c <= u'7') {
                char32_t v = char32_t(c - u'0');
                while (!atEnd() && m_text.at(m_pos) >= u'0' && m_text.at(m_pos) <= u'7') {
                    v = (v * 8 + char32_t(m_text.at(m_pos).unicode() - u'0')) & 0xFFFF;
                    ++m_pos;
                }
                s += QChar(char16_t(v));
            } else {
                s += QChar(c);
            }
        }
    }

    QString readValue()
    {
        QStringList items;
        QString current;
        // Blanks at the ends of an item are dropped unless quoted or escaped.
        qsizetype kept = 0;
        bool quoted = false;
        bool list = false;
        // QSettings drops a byte-order mark that is the first character of the value not given
        // by an escape; reading it the same way keeps every value as it read before.
        bool plainSeen = false;
        skipBlanks();
        while (!atEnd()) {
            const QChar ch = m_text.at(m_pos);
            if (ch == u'\n' || ch == u'\r')
                break;
            if (ch == u'\\') {
                readEscape(current);
                kept = current.size();
            } else if (ch == u'"') {
                quoted = !quoted;
                ++m_pos;
                kept = current.size();
            } else if (!plainSeen && ch == QChar(0xFEFF)) {
                plainSeen = true;
                ++m_pos;
            } else if (quoted) {
                plainSeen = true;
                current += ch;
                kept = current.size();
                ++m_pos;
            } else if (ch == u';') {
                while (!atLineEnd())
                    ++m_pos;
            } else if (ch == u',') {
                ++m_pos;
                list = true;
                current.truncate(std::max(kept, trimmedLength(current)));
                items << current;
                current.clear();
                kept = 0;
                skipBlanks();
            } else {
                plainSeen = true;
                current += ch;
                ++m_pos;
            }
        }
        skipLineEnd();
        current.truncate(std::max(kept, trimmedLength(current)));
        if (list) {
            items << current;
            return items.join(u',');
        }
        return typedText(current);
    }

    static qsizetype trimmedLength(const QString& s)
    {
        qsizetype n = s.size();
        while (n > 0 && (s.at(n - 1) == u' ' || s.at(n - 1) == u'\t'))
            --n;
        return n;
    }

    static QString typedText(const QString& s)
    {
        if (!s.startsWith(u'@'))
            return s;
        if (s.startsWith(QLatin1String("@@")))
            return s.mid(1);
        if (s.endsWith(u')')) {
            if (s.startsWith(QLatin1String("@String(")))
                return s.mid(8, s.size() - 9);
            if (s.startsWith(QLatin1String("@ByteArray(")))
                return QString::fromUtf8(s.mid(11, s.size() - 12).toLatin1());
            if (s == QLatin1String("@Invalid()"))
                return QString();
        }
        return s;
    }

    const QString& m_text;
    qsizetype m_pos = 0;
};

bool readIni(QIODevice& device, QSettings::SettingsMap& values)
{
    // A file larger than any settings file is not read whole; the store does not replace it.
    const QByteArray bytes = device.read(maxSettingsFileBytes + 1);
    if (bytes.size() > maxSettingsFileBytes) {
        values.clear();
        return false;
    }
    values = iniSettingsValues(bytes);
    return true;
}

bool writeIni(QIODevice& device, const QSettings::SettingsMap& values)
{
    // The new file would take the place of what is there: never of a FIFO, a device or a folder.
    // Nor of a read-only file, which the superuser may write all the same: the user made it so.
    if (auto* file = qobject_cast<QFileDevice*>(&device)) {
        QString refusal = settingsFileRefusal(file->fileName());
        if (const int error = refusal.isEmpty() ? readOnlyError(file->fileName()) : 0)
            refusal = systemWords(error);
        if (!refusal.isEmpty()) {
            recordWrite(device, false, refusal);
            return false;
        }
#ifdef Q_OS_UNIX
        // The new file takes the old one's mode exactly: the platform's settings writer gives
        // the owner whatever rights the superuser has (0601 became 0701 for root).
        struct stat old;
        if (::stat(QFile::encodeName(file->fileName()).constData(), &old) == 0
            && S_ISREG(old.st_mode) && file->handle() >= 0)
            ::fchmod(file->handle(), old.st_mode & 0777);
#endif
    }
    const QByteArray bytes = iniSettingsText(values);
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = device.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            recordWrite(device, false, device.errorString());
            return false;
        }
        done += n;
    }
    // The bytes are in the file's buffer yet: only its flush shows a full disk.
    if (auto* file = qobject_cast<QFileDevice*>(&device)) {
        bool flushed = file->flush();
        // A flush that stopped short keeps the rest; trying it again names the system's reason.
        if (!flushed && file->bytesToWrite() > 0)
            flushed = file->flush();
        if (!flushed || file->error() != QFileDevice::NoError) {
            recordWrite(device, false, file->errorString());
            return false;
        }
    }
    recordWrite(device, true, QString());
    return true;
}
}

QSettings::Format checkedIniFormat()
{
    static const QSettings::Format format
        = QSettings::registerFormat(QStringLiteral("ini"), readIni, writeIni);
    return format;
}

QByteArray iniSettingsText(const QSettings::SettingsMap& values)
{
    // As QSettings writes them: the keys outside any section first, under "[General]", then the
    // sections in the order of their names, each with its keys in order.
    QByteArray general;
    std::map<QString, QByteArray> sections;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(u'/');
        QByteArray& lines = slash < 0 ? general : sections[it.key().left(slash)];
        appendKey(lines, slash < 0 ? QStringView(it.key()) : QStringView(it.key()).mid(slash + 1));
        lines += '=';
        appendValue(lines, it.value());
        lines += '\n';
    }
    QByteArray out;
    if (!general.isEmpty()) {
        appendSection(out, QString());
        out += general;
    }
    for (const auto& [name, lines] : sections) {
        if (!out.isEmpty())
            out += '\n';
        appendSection(out, name);
        out += lines;
    }
    return out;
}

QSettings::SettingsMap iniSettingsValues(const QByteArray& text)
{
    const QString decoded = QString::fromUtf8(text);
    return Reader(decoded).read();
}

IniWrites iniWrites(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    WriteRecords& r = records();
    QMutexLocker lock(&r.mutex);
    const auto it = r.byPath.find(absolute);
    return it == r.byPath.end() ? IniWrites() : it->second;
}

quint64 iniWriteCount()
{
    WriteRecords& r = records();
    QMutexLocker lock(&r.mutex);
    return r.count;
}
