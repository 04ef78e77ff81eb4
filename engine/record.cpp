#include "record.h"

#include "textcodec.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

const QByteArray signature = QByteArrayLiteral("TPF0");

[[noreturn]] void readError(const QString& message)
{
    throw StreamError(QStringLiteral("EReadError"), message);
}

[[noreturn]] void parserError(const QString& message)
{
    throw StreamError(QStringLiteral("EParserError"), message);
}

bool isAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7F)
            return false;
    return true;
}

void appendLE(QByteArray& out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// value >> shift, rounded to nearest with ties to even.
quint64 shiftRightRounded(quint64 value, int shift)
{
    if (shift <= 0)
        return value;
    if (shift > 64)
        return 0;
    quint64 kept = shift == 64 ? 0 : value >> shift;
    quint64 rest = shift == 64 ? value : value & ((quint64(1) << shift) - 1);
    quint64 half = quint64(1) << (shift - 1);
    if (rest > half || (rest == half && (kept & 1)))
        ++kept;
    return kept;
}

bool isIdentifier(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        if (!letter && !(i > 0 && c >= u'0' && c <= u'9'))
            return false;
    }
    return !text.isEmpty();
}

bool asciiEqualsIgnoreCase(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

StreamError::StreamError(QString errorClass_, QString message_)
    : errorClass(std::move(errorClass_))
    , message(std::move(message_))
    , m_what((errorClass + QStringLiteral(": ") + message).toUtf8())
{
}

const char* StreamError::what() const noexcept { return m_what.constData(); }

void doubleToExtended(double value, unsigned char out[10])
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = bits >> 63;
    const int exponent = int((bits >> 52) & 0x7FF);
    const quint64 fraction = bits & ((quint64(1) << 52) - 1);

    quint64 significand = 0;
    int biased = 0;
    if (exponent == 0x7FF) {
        // Infinity keeps only the explicit leading bit; a NaN stays a quiet NaN.
        biased = 0x7FFF;
        significand = (quint64(1) << 63) | (fraction << 11);
        if (fraction != 0)
            significand |= quint64(1) << 62;
    } else if (exponent != 0) {
        biased = exponent - 1023 + 16383;
        significand = (quint64(1) << 63) | (fraction << 11);
    } else if (fraction != 0) {
        // A subnormal double is a normal extended: shift its leading one up to bit 63.
        int shift = 0;
        quint64 f = fraction;
        while (!(f & (quint64(1) << 52))) {
            f <<= 1;
            ++shift;
        }
        biased = 1 - 1023 - shift + 16383;
        significand = f << 11;
    }
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<unsigned char>((significand >> (8 * i)) & 0xFF);
    const unsigned top = (negative ? 0x8000u : 0u) | unsigned(biased);
    out[8] = static_cast<unsigned char>(top & 0xFF);
    out[9] = static_cast<unsigned char>(top >> 8);
}

bool extendedToDouble(const unsigned char in[10], double& value)
{
    quint64 significand = 0;
    for (int i = 0; i < 8; ++i)
        significand |= quint64(in[i]) << (8 * i);
    const unsigned top = unsigned(in[8]) | (unsigned(in[9]) << 8);
    const bool negative = top & 0x8000u;
    const int biased = int(top & 0x7FFF);
    const quint64 sign = negative ? quint64(1) << 63 : 0;

    if (biased == 0x7FFF)
        return false; // infinity or NaN
    quint64 bits = 0;
    if (significand != 0) {
        // value = significand * 2^(e - 63), with the exponent of a denormal taken as that of 1.
        int e = (biased == 0 ? 1 : biased) - 16383;
        while (!(significand & (quint64(1) << 63))) {
            significand <<= 1;
            --e;
        }
        if (e > 1023)
            return false;
        if (e >= -1022) {
            const quint64 rounded = shiftRightRounded(significand, 11); // 2^52 .. 2^53
            bits = (quint64(e + 1023) << 52) + (rounded - (quint64(1) << 52));
        } else {
            // Subnormal result: fewer bits survive. A carry into 2^52 lands on the smallest
            // normal, which the bit pattern gives by itself.
            bits = shiftRightRounded(significand, 11 + (-1022 - e));
        }
        if (((bits >> 52) & 0x7FF) == 0x7FF)
            return false; // rounded up beyond the largest double
    }
    bits |= sign;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool RecordValue::isInteger() const
{
    return tag == RecordTag::Int8 || tag == RecordTag::Int16 || tag == RecordTag::Int32;
}

bool RecordValue::isText() const
{
    return tag == RecordTag::String || tag == RecordTag::LString || tag == RecordTag::WString
        || tag == RecordTag::Utf8String;
}

// --- writer ---

RecordWriter::RecordWriter(QByteArray& out)
    : m_out(out)
{
}

void RecordWriter::writeShortString(const QByteArray& bytes)
{
    // Names and identifiers are the program's own and never near the limit; cut rather than
    // write a length byte that lies, and never inside a UTF-8 sequence.
    qsizetype length = qMin<qsizetype>(bytes.size(), 255);
    if (length < bytes.size())
        while (length > 0 && (quint8(bytes[length]) & 0xC0) == 0x80)
            --length;
    const QByteArray cut = bytes.left(length);
    m_out.append(char(cut.size()));
    m_out.append(cut);
}

void RecordWriter::beginRecord(const QString& className, const QString& componentName)
{
    m_out.append(signature);
    writeShortString(className.toUtf8());
    writeShortString(componentName.toUtf8());
}

void RecordWriter::writeInteger(const QString& name, qint32 value)
{
    writeShortString(name.toUtf8());
    if (value >= -128 && value <= 127) {
        m_out.append(char(RecordTag::Int8));
        appendLE(m_out, quint64(quint8(qint8(value))), 1);
    } else if (value >= -32768 && value <= 32767) {
        m_out.append(char(RecordTag::Int16));
        appendLE(m_out, quint64(quint16(qint16(value))), 2);
    } else {
        m_out.append(char(RecordTag::Int32));
        appendLE(m_out, quint64(quint32(value)), 4);
    }
}

void RecordWriter::writeBoolean(const QString& name, bool value)
{
    writeShortString(name.toUtf8());
    m_out.append(char(value ? RecordTag::True : RecordTag::False));
}

void RecordWriter::writeReal(const QString& name, double value)
{
    writeShortString(name.toUtf8());
    m_out.append(char(RecordTag::Extended));
    unsigned char ext[10];
    doubleToExtended(value, ext);
    m_out.append(reinterpret_cast<const char*>(ext), 10);
}

void RecordWriter::writeText(const QString& name, const QString& value)
{
    writeShortString(name.toUtf8());
    const QByteArray utf8 = value.toUtf8();
    if (utf8.size() < 2 * value.size()) {
        if (isAscii(value)) {
            if (utf8.size() <= 255) {
                m_out.append(char(RecordTag::String));
                appendLE(m_out, quint64(utf8.size()), 1);
            } else {
                m_out.append(char(RecordTag::LString));
                appendLE(m_out, quint64(utf8.size()), 4);
            }
        } else {
            m_out.append(char(RecordTag::Utf8String));
            appendLE(m_out, quint64(utf8.size()), 4);
        }
        m_out.append(utf8);
    } else {
        m_out.append(char(RecordTag::WString));
        appendLE(m_out, quint64(value.size()), 4);
        for (QChar c : value)
            appendLE(m_out, c.unicode(), 2);
    }
}

void RecordWriter::writeIdent(const QString& name, const QString& ident)
{
    writeShortString(name.toUtf8());
    m_out.append(char(RecordTag::Ident));
    writeShortString(ident.toUtf8());
}

void RecordWriter::writeSet(const QString& name, const QStringList& members)
{
    writeShortString(name.toUtf8());
    m_out.append(char(RecordTag::Set));
    for (const QString& m : members)
        writeShortString(m.toUtf8());
    m_out.append(char(0));
}

void RecordWriter::endRecord()
{
    m_out.append(char(0)); // end of properties
    m_out.append(char(0)); // end of children
}

// --- reader ---

RecordReader::RecordReader(const QByteArray& in, qsizetype position)
    : m_in(in)
    , m_pos(position)
{
}

quint8 RecordReader::readByte()
{
    if (m_pos < 0 || m_pos >= m_in.size())
        readError(QStringLiteral("Stream read error"));
    return static_cast<quint8>(m_in[m_pos++]);
}

QByteArray RecordReader::readBytes(qint64 count)
{
    // Checked before anything is allocated: a damaged length must not ask for gigabytes.
    if (count < 0 || m_pos < 0 || count > qint64(m_in.size() - m_pos))
        readError(QStringLiteral("Stream read error"));
    QByteArray bytes = m_in.mid(m_pos, qsizetype(count));
    m_pos += qsizetype(count);
    return bytes;
}

// 8-bit texts (names, tags 06 and 0C): this program writes only 7-bit ASCII there, but files made
// by older versions on Windows hold the system code page, so what is not valid UTF-8 is read as
// Windows-1252.
QString RecordReader::readShortString()
{
    const quint8 length = readByte();
    return decodeUtf8OrWindows1252(readBytes(length));
}

QString RecordReader::readHeader()
{
    if (readBytes(4) != signature)
        readError(QStringLiteral("Invalid stream format"));
    const QString className = readShortString();
    m_componentName = readShortString();
    // The name must be one that the object text can carry ("object Name: Class").
    if (!m_componentName.isEmpty() && !isIdentifier(m_componentName))
        readError(QStringLiteral("'%1' is not a valid component name").arg(m_componentName));
    return className;
}

bool RecordReader::nextProperty(QString& name)
{
    const quint8 length = readByte();
    if (length == 0)
        return false;
    name = decodeUtf8OrWindows1252(readBytes(length));
    return true;
}

RecordValue RecordReader::readValue()
{
    RecordValue v;
    v.tag = readByte();
    auto readLE = [this](int bytes) {
        const QByteArray b = readBytes(bytes);
        quint64 value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= quint64(static_cast<quint8>(b[i])) << (8 * i);
        return value;
    };
    switch (v.tag) {
    case RecordTag::Int8:
        v.integer = qint8(quint8(readLE(1)));
        break;
    case RecordTag::Int16:
        v.integer = qint16(quint16(readLE(2)));
        break;
    case RecordTag::Int32:
        v.integer = qint32(quint32(readLE(4)));
        break;
    case RecordTag::Extended: {
        const QByteArray b = readBytes(10);
        if (!extendedToDouble(reinterpret_cast<const unsigned char*>(b.constData()), v.real))
            readError(QStringLiteral("Invalid property value"));
        break;
    }
    case RecordTag::String:
        v.text = decodeUtf8OrWindows1252(readBytes(readLE(1)));
        break;
    case RecordTag::LString:
        v.text = decodeUtf8OrWindows1252(readBytes(qint32(quint32(readLE(4)))));
        break;
    case RecordTag::Utf8String:
        v.text = QString::fromUtf8(readBytes(qint32(quint32(readLE(4)))));
        break;
    case RecordTag::WString: {
        const qint64 units = qint32(quint32(readLE(4)));
        if (units < 0)
            readError(QStringLiteral("Stream read error"));
        const QByteArray b = readBytes(units * 2);
        v.text.resize(qsizetype(units));
        for (qsizetype i = 0; i < units; ++i)
            v.text[i] = QChar(char16_t(quint8(b[2 * i]) | (quint8(b[2 * i + 1]) << 8)));
        break;
    }
    case RecordTag::Ident:
        v.text = readShortString();
        break;
    case RecordTag::False:
        v.boolean = false;
        break;
    case RecordTag::True:
        v.boolean = true;
        break;
    case RecordTag::Set:
        // Each member takes at least its length byte, so the loop ends with the data.
        for (QString member = readShortString(); !member.isEmpty(); member = readShortString())
            v.members << member;
        break;
    default:
        readError(QStringLiteral("Invalid property value"));
    }
    return v;
}

void RecordReader::readEnd()
{
    const quint8 b = readByte();
    if (b == 0)
        return;
    // A child record: its class name follows (after a flags byte when the high nibble is set).
    // The parts of this program have no children, so no class is registered for one.
    --m_pos;
    if ((b & 0xF0) == 0xF0)
        ++m_pos;
    const QString className = readShortString();
    throw StreamError(
        QStringLiteral("EClassNotFound"), QStringLiteral("Class %1 not found").arg(className));
}

// --- text form ---

namespace {

constexpr int textLineLength = 64;

// A text as the object text quotes it: runs between apostrophes, control characters, apostrophes
// and characters beyond 7-bit ASCII as #code, pieces of 64 characters joined by " +".
QString quoteText(const QString& text, QStringList& lines, QString line)
{
    if (text.isEmpty())
        return line + QStringLiteral("''");
    const qsizetype length = text.size();
    qsizetype i = 0;
    qsizetype pieceStart = 0;
    while (i < length) {
        bool lineBreak = false;
        const char16_t c = text[i].unicode();
        if (c >= u' ' && c != u'\'' && c <= 0x7F) {
            const qsizetype runStart = i;
            do
                ++i;
            while (i < length && text[i].unicode() >= u' ' && text[i] != u'\''
                && text[i].unicode() <= 0x7F && i - pieceStart < textLineLength);
            if (i - pieceStart >= textLineLength)
                lineBreak = true;
            line += u'\'' + text.mid(runStart, i - runStart) + u'\'';
        } else {
            line += u'#' + QString::number(c);
            ++i;
            if (i - pieceStart >= textLineLength)
                lineBreak = true;
        }
        if (lineBreak && i < length) {
            lines << line + QStringLiteral(" +");
            line = QStringLiteral("    ");
            pieceStart = i;
        }
    }
    return line;
}

QString realToRecordText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

namespace {

// A property name of the object text: identifiers joined by dots ("FONT.Charset").
bool isPropertyPath(const QString& text)
{
    const QStringList steps = text.split(u'.');
    return std::all_of(steps.begin(), steps.end(), isIdentifier);
}

// Names that the object text cannot carry come only from damaged records: a text made of them
// would not read back as the record it came from.
void checkTextFormName(bool valid, const QString& name)
{
    if (!valid)
        throw StreamError(QStringLiteral("EReadError"),
            QStringLiteral("'%1' is not a valid name in the object text").arg(name));
}

}

QStringList recordToText(const QByteArray& in, qsizetype& position)
{
    RecordReader reader(in, position);
    const QString className = reader.readHeader();
    checkTextFormName(isIdentifier(className), className);
    QStringList lines;
    lines << (reader.componentName().isEmpty() ? QStringLiteral("object ") + className
                                               : QStringLiteral("object ") + reader.componentName()
                + QStringLiteral(": ") + className);
    QString name;
    while (reader.nextProperty(name)) {
        checkTextFormName(isPropertyPath(name), name);
        const RecordValue v = reader.readValue();
        if (v.tag == RecordTag::Ident)
            checkTextFormName(isIdentifier(v.text), v.text);
        for (const QString& member : v.members)
            checkTextFormName(isIdentifier(member), member);
        QString line = QStringLiteral("  ") + name + QStringLiteral(" = ");
        if (v.isInteger())
            line += QString::number(v.integer);
        else if (v.tag == RecordTag::Extended)
            line += realToRecordText(v.real);
        else if (v.isText())
            line = quoteText(v.text, lines, line);
        else if (v.tag == RecordTag::Ident)
            line += v.text;
        else if (v.tag == RecordTag::False || v.tag == RecordTag::True)
            line += v.boolean ? QStringLiteral("True") : QStringLiteral("False");
        else if (v.tag == RecordTag::Set)
            line += u'[' + v.members.join(QStringLiteral(", ")) + u']';
        lines << line;
    }
    reader.readEnd();
    lines << QStringLiteral("end");
    position = reader.position();
    return lines;
}

namespace {

// Tokens of the object text: identifiers, numbers, quoted texts with #codes, and single symbols.
class ObjectTextParser {
public:
    enum class Token { End, Symbol, Identifier, Integer, Real, Text };

    explicit ObjectTextParser(QString text)
        : m_text(std::move(text))
    {
        next();
    }

    Token token() const { return m_token; }
    QChar symbol() const { return m_symbol; }
    const QString& string() const { return m_string; }
    qint64 integer() const { return m_integer; }
    double real() const { return m_real; }
    bool isSymbol(char16_t c) const { return m_token == Token::Symbol && m_symbol == c; }
    bool isKeyword(const char* word) const
    {
        return m_token == Token::Identifier && asciiEqualsIgnoreCase(m_string, word);
    }

    QString identifier()
    {
        if (m_token != Token::Identifier)
            parserError(QStringLiteral("Identifier expected"));
        QString s = m_string;
        next();
        return s;
    }

    void expect(char16_t c)
    {
        if (!isSymbol(c))
            parserError(QStringLiteral("'%1' expected").arg(QChar(c)));
        next();
    }

    void next()
    {
        while (m_pos < m_text.size() && m_text[m_pos].unicode() <= u' ')
            ++m_pos;
        m_string.clear();
        if (m_pos >= m_text.size()) {
            m_token = Token::End;
            return;
        }
        const QChar c = m_text[m_pos];
        if (c.isLetter() || c == u'_') {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size()
                && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'_'))
                ++m_pos;
            m_string = m_text.mid(start, m_pos - start);
            m_token = Token::Identifier;
        } else if (c == u'\'' || c == u'#') {
            readText();
        } else if (c.isDigit() || ((c == u'-' || c == u'+') && nextIsDigit()) || c == u'$') {
            readNumber();
        } else {
            m_symbol = c;
            ++m_pos;
            m_token = Token::Symbol;
        }
    }

private:
    bool nextIsDigit() const
    {
        return m_pos + 1 < m_text.size()
            && (m_text[m_pos + 1].isDigit() || m_text[m_pos + 1] == u'$');
    }

    void readText()
    {
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos];
            if (c == u'\'') {
                ++m_pos;
                for (;;) {
                    if (m_pos >= m_text.size() || m_text[m_pos] == u'\n' || m_text[m_pos] == u'\r')
                        parserError(QStringLiteral("Unterminated string"));
                    if (m_text[m_pos] == u'\'') {
                        if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'\'') {
                            m_string += u'\'';
                            m_pos += 2;
                            continue;
                        }
                        ++m_pos;
                        break;
                    }
                    m_string += m_text[m_pos++];
                }
            } else if (c == u'#') {
                ++m_pos;
                const qsizetype start = m_pos;
                while (m_pos < m_text.size() && m_text[m_pos].isDigit() && m_pos - start < 6)
                    ++m_pos;
                bool ok = false;
                const uint code = m_text.mid(start, m_pos - start).toUInt(&ok);
                if (!ok || code > 0xFFFF)
                    parserError(QStringLiteral("Invalid character code"));
                m_string += QChar(char16_t(code));
            } else {
                break;
            }
        }
        m_token = Token::Text;
    }

    void readNumber()
    {
        const qsizetype start = m_pos;
        bool negative = false;
        if (m_text[m_pos] == u'-' || m_text[m_pos] == u'+')
            negative = m_text[m_pos++] == u'-';
        if (m_pos < m_text.size() && m_text[m_pos] == u'$') {
            ++m_pos;
            const qsizetype digits = m_pos;
            while (m_pos < m_text.size() && isHexDigit(m_text[m_pos]))
                ++m_pos;
            bool ok = false;
            const qint64 value = m_text.mid(digits, m_pos - digits).toLongLong(&ok, 16);
            if (!ok || m_pos - digits > 8)
                parserError(QStringLiteral("Invalid integer"));
            // Eight hex digits give the 32-bit pattern, as colours are written.
            m_integer = qint32(quint32(value));
            if (negative)
                m_integer = -m_integer;
            m_token = Token::Integer;
            return;
        }
        bool isReal = false;
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos];
            if (c.isDigit()) {
                ++m_pos;
            } else if (c == u'.' || c == u'e' || c == u'E') {
                isReal = true;
                ++m_pos;
                if ((c == u'e' || c == u'E') && m_pos < m_text.size()
                    && (m_text[m_pos] == u'-' || m_text[m_pos] == u'+'))
                    ++m_pos;
            } else {
                break;
            }
        }
        const QString number = m_text.mid(start, m_pos - start);
        bool ok = false;
        if (isReal) {
            m_real = number.toDouble(&ok);
            if (!ok || !std::isfinite(m_real))
                parserError(QStringLiteral("Invalid floating point number: %1").arg(number));
            m_token = Token::Real;
        } else {
            m_integer = number.toLongLong(&ok);
            if (!ok || m_integer < std::numeric_limits<qint32>::min()
                || m_integer > std::numeric_limits<qint32>::max())
                parserError(QStringLiteral("Invalid integer: %1").arg(number));
            m_token = Token::Integer;
        }
    }

    static bool isHexDigit(QChar c)
    {
        return c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    }

    QString m_text;
    qsizetype m_pos = 0;
    Token m_token = Token::End;
    QChar m_symbol;
    QString m_string;
    qint64 m_integer = 0;
    double m_real = 0.0;
};

} // namespace

QByteArray textToRecord(const QStringList& lines)
{
    ObjectTextParser p(lines.join(u'\n'));
    if (!p.isKeyword("object"))
        parserError(QStringLiteral("'object' expected"));
    p.next();
    QString componentName;
    QString className = p.identifier();
    if (p.isSymbol(u':')) {
        p.next();
        componentName = className;
        className = p.identifier();
    }
    QByteArray out;
    RecordWriter w(out);
    w.beginRecord(className, componentName);
    while (!p.isKeyword("end")) {
        if (p.isKeyword("object") || p.isKeyword("inherited") || p.isKeyword("inline"))
            parserError(QStringLiteral("Child objects are not supported"));
        QString name = p.identifier();
        while (p.isSymbol(u'.')) {
            p.next();
            name += u'.' + p.identifier();
        }
        p.expect(u'=');
        switch (p.token()) {
        case ObjectTextParser::Token::Integer:
            w.writeInteger(name, qint32(p.integer()));
            p.next();
            break;
        case ObjectTextParser::Token::Real:
            w.writeReal(name, p.real());
            p.next();
            break;
        case ObjectTextParser::Token::Text: {
            QString text = p.string();
            p.next();
            while (p.isSymbol(u'+')) {
                p.next();
                if (p.token() != ObjectTextParser::Token::Text)
                    parserError(QStringLiteral("String expected"));
                text += p.string();
                p.next();
            }
            w.writeText(name, text);
            break;
        }
        case ObjectTextParser::Token::Identifier: {
            const QString ident = p.identifier();
            if (asciiEqualsIgnoreCase(ident, "False") || asciiEqualsIgnoreCase(ident, "True"))
                w.writeBoolean(name, asciiEqualsIgnoreCase(ident, "True"));
            else
                w.writeIdent(name, ident);
            break;
        }
        case ObjectTextParser::Token::Symbol: {
            if (!p.isSymbol(u'['))
                parserError(QStringLiteral("Invalid property value"));
            p.next();
            QStringList members;
            if (!p.isSymbol(u']')) {
                members << p.identifier();
                while (p.isSymbol(u',')) {
                    p.next();
                    members << p.identifier();
                }
            }
            p.expect(u']');
            w.writeSet(name, members);
            break;
        }
        case ObjectTextParser::Token::End:
            parserError(QStringLiteral("Unexpected end of text"));
        }
    }
    w.endRecord();
    return out;
}

QString joinCommaText(const QStringList& lines)
{
    // A single empty line is written as "" so that it is not lost when split again.
    if (lines.size() == 1 && lines.front().isEmpty())
        return QStringLiteral("\"\"");
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        bool quote = false;
        for (QChar c : line)
            if (c.unicode() <= u' ' || c == u'"' || c == u',') {
                quote = true;
                break;
            }
        if (i > 0)
            text += u',';
        if (quote) {
            QString escaped = line;
            escaped.replace(u'"', QStringLiteral("\"\""));
            text += u'"' + escaped + u'"';
        } else {
            text += line;
        }
    }
    return text;
}

QStringList splitCommaText(const QString& text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && text[i].unicode() <= u' ')
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && text[i].unicode() > u' ' && text[i] != u',')
                ++i;
            item = text.mid(start, i - start);
        }
        lines << item;
        skipBlanks();
        if (i < n && text[i] == u',') {
            if (i + 1 == n)
                lines << QString();
            ++i;
            skipBlanks();
        }
    }
    return lines;
}
