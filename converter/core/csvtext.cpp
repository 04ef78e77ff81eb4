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

// A name folded to lower case: names hold ASCII letters and digits only.
QString foldKey(QStringView name)
{
    QString key(name.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(key.data());
    for (QChar c : name) {
        const char16_t u = c.unicode();
        *out++ = (u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u;
    }
    return key;
}

// The positions that hold one folded name, ascending. Most names are held by one position only,
// which then costs no list.
struct Holders {
    qsizetype first = -1;
    std::vector<qsizetype> rest;

    void insert(qsizetype position)
    {
        if (first < 0) {
            first = position;
        } else if (position < first) {
            rest.insert(rest.begin(), first);
            first = position;
        } else {
            rest.insert(std::upper_bound(rest.begin(), rest.end(), position), position);
        }
    }
};

// One numbering pass: for each name in turn, every later name equal to it apart from case gets its
// own position (from 1) appended, each comparison seeing the names as changed so far. The index of
// names by their folded text makes the pass cost n log n instead of n squared, so a header of very
// many fields cannot hang the open. Names are ASCII, so appending digits always makes a name
// longer and so never equal to the name it was compared with, and folds to the folded name with
// the same digits. Returns whether names equal apart from case are left, which another pass must
// then number; steps counts the positions looked at.
bool numberEqualNames(QStringList& names, qsizetype& steps)
{
    const qsizetype count = names.size();
    std::vector<QString> folded;
    folded.resize(size_t(count));
    QHash<QString, Holders> byKey;
    // Room for the names numbered too: with every name the same, all but one get a new one.
    byKey.reserve(2 * count);
    bool equal = false;
    for (qsizetype i = 0; i < count; ++i) {
        folded[size_t(i)] = foldKey(names[i]);
        Holders& holders = byKey[folded[size_t(i)]];
        equal = equal || holders.first >= 0;
        holders.insert(i);
        ++steps;
    }
    if (!equal)
        return false;
    std::vector<qsizetype> later;
    for (qsizetype i = 0; i + 1 < count; ++i) {
        Holders& holders = byKey[folded[size_t(i)]];
        ++steps;
        // Every position after i that holds i's name; those before it take no further part.
        later.clear();
        if (holders.first > i) {
            later.push_back(holders.first);
            holders.first = -1;
        }
        const auto after = std::upper_bound(holders.rest.begin(), holders.rest.end(), i);
        later.insert(later.end(), after, holders.rest.end());
        holders.rest.erase(after, holders.rest.end());
        if (later.empty())
            continue;
        steps += qsizetype(later.size());
        for (qsizetype g : later) {
            const QString number = QString::number(g + 1);
            names[g] += number;
            folded[size_t(g)] += number;
            byKey[folded[size_t(g)]].insert(g);
        }
    }
    // The index holds every position under its name as it now stands, so it tells whether a name
    // is still held twice (A3,A,A gives A3,A,A3) without a pass of its own.
    for (const Holders& holders : std::as_const(byKey)) {
        ++steps;
        if (holders.first >= 0 && !holders.rest.empty())
            return true;
    }
    return false;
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

QStringList makeFieldNames(const QStringList& headerFields, qsizetype* steps)
{
    qsizetype count = headerFields.size();
    while (count > 0 && headerFields[count - 1].isEmpty())
        --count;
    QStringList names;
    names.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        names.append(KeepAlphaNumeric(headerFields[i]));
    // A pass can make a name equal to an earlier one (A3,A,A gives A3,A,A3); passes go on until
    // none is equal to another. The bound on the number of passes only guards against a mistake.
    qsizetype taken = 0;
    for (qsizetype pass = 0; pass <= names.size() && numberEqualNames(names, taken); ++pass) { }
    if (steps)
        *steps = taken;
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
