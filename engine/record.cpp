#include "record.h"

#include "textcodec.h"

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

void RecordWriter::beginRecord(const QString& className)
{
    m_out.append(signature);
    writeShortString(className.toUtf8());
    m_out.append(char(0));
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
    // A lone half of a surrogate pair has no UTF-8 form and would come back as "?"; the UTF-16
    // units keep every text as it is.
    if (utf8.size() < 2 * value.size() && QStringView(value).isValidUtf16()) {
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
    // The parts have no name and the program writes none: a name from elsewhere is skipped, so it
    // never comes back in a file this program writes.
    readShortString();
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

quint8 RecordReader::peekTag()
{
    const quint8 tag = readByte();
    --m_pos;
    return tag;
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
        v.text = decodeUtf8(readBytes(qint32(quint32(readLE(4)))));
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
