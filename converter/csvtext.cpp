#include "csvtext.h"

#include "textcodec.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>

#include <vector>

namespace {

bool isLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

// The text of line from pos to its end, and pos moved past its line end.
QStringView takeLine(QStringView text, qsizetype& pos, qsizetype* quotes)
{
    const char16_t* const begin = text.utf16();
    const char16_t* const end = begin + text.size();
    const char16_t* p = begin + pos;
    const char16_t* const start = p;
    qsizetype count = 0;
    while (p < end && !isLineEnd(*p)) {
        count += (*p == u'"');
        ++p;
    }
    QStringView line(start, p);
    if (p < end) {
        if (*p == u'\r' && p + 1 < end && p[1] == u'\n')
            ++p;
        ++p;
    }
    pos = p - begin;
    if (quotes)
        *quotes = count;
    return line;
}

QByteArrayView takeLine(QByteArrayView bytes, qsizetype& pos, qsizetype& quotes)
{
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* p = begin + pos;
    const char* const start = p;
    qsizetype count = 0;
    while (p < end && *p != '\r' && *p != '\n') {
        count += (*p == '"');
        ++p;
    }
    QByteArrayView line(start, p);
    if (p < end) {
        if (*p == '\r' && p + 1 < end && p[1] == '\n')
            ++p;
        ++p;
    }
    pos = p - begin;
    quotes = count;
    return line;
}

bool sameIgnoringAsciiCase(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString foldKey(QStringView name) { return name.toString().toLower(); }

// One numbering pass: for each name in turn, every later name equal to it apart from case gets its
// own position (from 1) appended, each comparison seeing the names as changed so far. The index
// of names by their folded text makes the pass cost n log n instead of n squared, so a header of
// very many fields cannot hang the open. Names are ASCII, so appending digits always makes a name
// longer and so never equal to the name it was compared with. Returns whether a name changed.
bool numberEqualNames(QStringList& names)
{
    QHash<QString, std::vector<qsizetype>> byKey; // ascending positions
    for (qsizetype i = 0; i < names.size(); ++i)
        byKey[foldKey(names[i])].push_back(i);
    bool changed = false;
    for (qsizetype i = 0; i + 1 < names.size(); ++i) {
        const QString key = foldKey(names[i]);
        auto it = byKey.find(key);
        if (it == byKey.end())
            continue;
        std::vector<qsizetype>& same = it.value();
        std::vector<qsizetype> later;
        for (qsizetype g : same)
            if (g > i)
                later.push_back(g);
        if (later.empty())
            continue;
        std::erase_if(same, [i](qsizetype g) { return g > i; });
        for (qsizetype g : later) {
            Q_ASSERT(sameIgnoringAsciiCase(names[g], names[i]));
            names[g] += QString::number(g + 1);
            std::vector<qsizetype>& target = byKey[foldKey(names[g])];
            target.insert(std::upper_bound(target.begin(), target.end(), g), g);
            changed = true;
        }
    }
    return changed;
}

}

bool isUtf8(QByteArrayView bytes)
{
    // In pieces of about a megabyte, each cut before a byte that starts a character (or is no
    // part of one), so that every piece is valid on its own exactly when the whole is.
    constexpr qsizetype piece = 1 << 20;
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype cut = std::min(at + piece, bytes.size());
        while (cut < bytes.size() && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            ++cut;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8.decode(bytes.sliced(at, cut - at));
        if (utf8.hasError())
            return false;
        at = cut;
    }
    return true;
}

QStringList splitTextLines(QStringView text)
{
    QStringList lines;
    qsizetype pos = 0;
    while (pos < text.size())
        lines.append(takeLine(text, pos, nullptr).toString());
    return lines;
}

void RejoinQuotedLines(QStringList& lines)
{
    // The result goes back in front of the lines still to be read, so the whole pass stays linear
    // and the list is its own output.
    qsizetype in = 0;
    qsizetype out = 0;
    const auto physical = [&](QStringView& line, qsizetype& quotes) {
        if (in >= lines.size())
            return false;
        line = lines[in++];
        quotes = line.count(u'"');
        return true;
    };
    QStringView line;
    QString joined;
    while (nextJoinedLine(physical, line, joined)) {
        if (line.data() == joined.constData() && !joined.isEmpty())
            lines[out] = std::move(joined);
        else if (out != in - 1)
            lines[out] = std::move(lines[in - 1]);
        ++out;
    }
    lines.resize(out);
}

void SplitCsvLine(QStringView line, QStringList& fields, char32_t delimiter)
{
    fields.clear();
    QString scratch;
    const QString units = QString::fromUcs4(&delimiter, 1);
    forEachCsvField(line, QStringView(units), scratch,
        [&fields](QStringView field) { fields.append(field.toString()); });
}

QString KeepAlphaNumeric(QStringView text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            kept.append(c);
    }
    return kept;
}

QStringList makeFieldNames(const QStringList& headerFields)
{
    qsizetype count = headerFields.size();
    while (count > 0 && headerFields[count - 1].isEmpty())
        --count;
    QStringList names;
    names.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        names.append(KeepAlphaNumeric(headerFields[i]));
    // A pass can make a name equal to an earlier one (A3,A,A gives A3,A,A3); passes go on until
    // none is equal to another. A pass that changes nothing ends it; the bound on the number of
    // passes only guards against a mistake.
    for (qsizetype pass = 0; pass <= names.size() && numberEqualNames(names); ++pass) { }
    return names;
}

bool ByteLineReader::nextPhysical(QByteArrayView& line, qsizetype& quotes)
{
    if (m_pos >= m_bytes.size())
        return false;
    const qsizetype from = m_pos;
    line = takeLine(m_bytes, m_pos, quotes);
    m_examined += m_pos - from;
    return true;
}

bool ByteLineReader::next(QByteArrayView& line)
{
    const qsizetype joinedBefore = m_examined;
    const auto physical = [this](QByteArrayView& l, qsizetype& q) { return nextPhysical(l, q); };
    if (!nextJoinedLine(physical, line, m_joined))
        return false;
    m_lastJoined = line.data() == m_joined.constData() && !m_joined.isEmpty();
    if (m_lastJoined)
        m_examined += m_examined - joinedBefore; // copied into the joined line
    return true;
}
