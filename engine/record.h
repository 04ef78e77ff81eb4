#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>

// The byte format of one stored object ("component record"): "TPF0", the class name as a short
// string, an empty component name, the properties as name and tagged value, then 00 00. All
// numbers are little-endian. Job files, template files, the font text of the settings and the
// template snapshot are made of such records.

namespace RecordTag {
inline constexpr quint8 Null = 0x00;
inline constexpr quint8 Int8 = 0x02;
inline constexpr quint8 Int16 = 0x03;
inline constexpr quint8 Int32 = 0x04;
inline constexpr quint8 Extended = 0x05;
inline constexpr quint8 String = 0x06;
inline constexpr quint8 Ident = 0x07;
inline constexpr quint8 False = 0x08;
inline constexpr quint8 True = 0x09;
inline constexpr quint8 Set = 0x0B;
inline constexpr quint8 LString = 0x0C;
inline constexpr quint8 WString = 0x12;
inline constexpr quint8 Utf8String = 0x14;
}

// A stream error: the error class name as the error log shows it ("EReadError", "EFOpenError",
// "EFCreateError", "EWriteError", "EClassNotFound") and its message.
class StreamError : public std::exception {
public:
    StreamError(QString errorClass, QString message);
    const char* what() const noexcept override;
    QString errorClass;
    QString message;
    // Open errors ("EFOpenError") are told apart from filer errors by the loaders.
    bool isOpenError() const { return errorClass == "EFOpenError"; }

private:
    QByteArray m_what;
};

// The 80-bit extended real of tag 05, converted portably (no reliance on long double's layout).
// Every finite double converts exactly; the reverse rounds to nearest and gives false for a value
// that is not finite in a double (infinity, NaN, out of range).
void doubleToExtended(double value, unsigned char out[10]);
bool extendedToDouble(const unsigned char in[10], double& value);

// One value as read. `tag` tells which member is meaningful: integer for tags 02-04, real for 05,
// text for the text tags and 07, boolean for 08/09, members for 0B.
struct RecordValue {
    quint8 tag = RecordTag::Null;
    qint32 integer = 0;
    double real = 0.0;
    QString text;
    bool boolean = false;
    QStringList members;
    bool isInteger() const;
    bool isText() const;
};

class RecordWriter {
public:
    explicit RecordWriter(QByteArray& out);
    void beginRecord(const QString& className, const QString& componentName = QString());
    void writeInteger(const QString& name, qint32 value); // smallest of tags 02, 03, 04
    void writeBoolean(const QString& name, bool value);
    void writeReal(const QString& name, double value); // tag 05
    void writeText(const QString& name, const QString& value); // the text rule: 06/0C, 14 or 12
    void writeIdent(const QString& name, const QString& ident); // tag 07
    void writeSet(const QString& name, const QStringList& members); // tag 0B
    void endRecord(); // 00 00

private:
    void writeShortString(const QByteArray& bytes);
    QByteArray& m_out;
};

// Reads records from a buffer; every length is checked against the bytes left before anything is
// allocated. Throws StreamError ("EReadError") on bad data.
class RecordReader {
public:
    explicit RecordReader(const QByteArray& in, qsizetype position = 0);
    // Signature, class name and component name; returns the class name. The component name is
    // left in componentName().
    QString readHeader();
    QString componentName() const { return m_componentName; }
    // The next property's name, or false at the end of the properties (the 00 byte is consumed).
    bool nextProperty(QString& name);
    RecordValue readValue();
    // The end of children (00). A child record is refused: "EClassNotFound".
    void readEnd();
    qsizetype position() const { return m_pos; }
    bool atEnd() const { return m_pos >= m_in.size(); }

private:
    quint8 readByte();
    QByteArray readBytes(qint64 count);
    QString readShortString();
    const QByteArray m_in; // shared, not copied: safe with a temporary buffer
    qsizetype m_pos;
    QString m_componentName;
};
