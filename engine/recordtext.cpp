/*
 * Converts between the binary component record and its object text, and joins or splits a list of
 * lines as comma text. recordToText walks one record with a RecordReader and formats each property
 * by its tag, using quoteText to cut long texts into lines continued with " +". textToRecord joins
 * the lines, tokenizes them with ObjectTextParser one token ahead, and feeds each property to a
 * RecordWriter. Bad text throws StreamError with class "EParserError", and both directions handle
 * one flat record, refusing child objects.
 */
#include "recordtext.h"

#include "record.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <utility>

namespace {

[[noreturn]] void parserError(const QString& message)
{
    throw StreamError(QStringLiteral("EParserError"), message);
}

bool asciiEqualsIgnoreCase(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

constexpr int textLineLength = 64;

// A text as the object text quotes it: runs between apostrophes, control characters, apostrophes
// and characters beyond 7-bit ASCII as #code, pieces of 64 characters joined by " +".
QString quoteText(const QString& text, QStringList& lines, QString line)
{
    // The empty text must still give a value, so it becomes a pair of apostrophes.
    if (text.isEmpty())
        return line + QStringLiteral("''");
    const qsizetype length = text.size();
    qsizetype i = 0;
    qsizetype pieceStart = 0;
    while (i < length) {
        bool lineBreak = false;
        const char16_t c = text[i].unicode();
        // Characters outside the quoted run, apostrophes included, take the #code branch, which
        // writes each UTF-16 unit's decimal number.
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
        // The check i < length keeps a final full piece from ending in a dangling " +".
        if (lineBreak && i < length) {
            lines << line + QStringLiteral(" +");
            line = QStringLiteral("    ");
            pieceStart = i;
        }
    }
    return line;
}

// Shortest round-trip digits. ".0" is added when there is neither '.' nor 'e', so 3.0 is written
// "3.0" and read back as a Real token (tag 05) rather than an Integer.
QString realToRecordText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

QStringList recordToText(const QByteArray& in, qsizetype& position)
{
    RecordReader reader(in, position);
    const QString className = reader.readHeader();
    QStringList lines;
    // Writes "object Class", or "object Name: Class" when the record has a component name, which
    // is the form textToRecord accepts.
    lines << (reader.componentName().isEmpty() ? QStringLiteral("object ") + className
                                               : QStringLiteral("object ") + reader.componentName()
                + QStringLiteral(": ") + className);
    QString name;
    while (reader.nextProperty(name)) {
        const RecordValue v = reader.readValue();
        QString line = QStringLiteral("  ") + name + QStringLiteral(" = ");
        // A value whose tag matches none of these branches leaves the line ending in " = ".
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
    // readEnd throws on a child record, so a nested record is refused rather than skipped.
    reader.readEnd();
    lines << QStringLiteral("end");
    // Position advances only after the whole record has been read, so after a throw the caller's
    // position is unchanged.
    position = reader.position();
    return lines;
}

namespace {

// Tokens of the object text: identifiers, numbers, quoted texts with #codes, and single symbols.
class ObjectTextParser {
public:
    enum class Token { End, Symbol, Identifier, Integer, Real, Text };

    // The first token is read at once, so token() and its accessors always describe the current,
    // not yet consumed token.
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

    // Any character up to space, control characters included, counts as blank. Identifiers start
    // with a letter (isLetter, so not only ASCII) or '_'. A '+' or '-' counts as a number only
    // when a digit or '$' follows, so the " + " between text pieces stays a Symbol.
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

    // Quoted runs and #codes that touch, such as 'a'#13#10'b', form one Text token. Any other
    // character, a blank included, ends it. Inside quotes a doubled apostrophe gives one
    // apostrophe, and a line break or the end of text is an error.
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
                // At most six digits are taken. A bare '#' fails toUInt, and a code above 65535 is
                // refused. Each code is one UTF-16 unit, so a pair of surrogate codes from
                // quoteText rejoins into one character.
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
        // A '$' starts hex. With no digits toLongLong fails, and more than eight digits are
        // refused. A sign applies after the cast, so "-$10" is -16.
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
            // m_integer is 64-bit, so a decimal beyond the qint32 range is caught here before
            // textToRecord narrows it. toLongLong fails on anything beyond 64 bits.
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
    // Lines are joined with '\n', and a quoted run may not cross a line break. A long text
    // therefore has to continue with '+' on the next line.
    ObjectTextParser p(lines.join(u'\n'));
    if (!p.isKeyword("object"))
        parserError(QStringLiteral("'object' expected"));
    p.next();
    QString componentName;
    // In "object Name: Class" the first identifier is the component name. Without ':' the
    // component name stays empty.
    QString className = p.identifier();
    if (p.isSymbol(u':')) {
        p.next();
        componentName = className;
        className = p.identifier();
    }
    QByteArray out;
    RecordWriter w(out);
    w.beginRecord(className, componentName);
    // Keywords compare case-insensitively. Tokens after the closing "end" are not read.
    while (!p.isKeyword("end")) {
        if (p.isKeyword("object") || p.isKeyword("inherited") || p.isKeyword("inline"))
            parserError(QStringLiteral("Child objects are not supported"));
        QString name = p.identifier();
        // Dotted names such as FONT.Charset become one property name.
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
            // Each '+' must be followed by another Text token, and the pieces are concatenated
            // into one value.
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
            // True and False in any letter case become tag 08/09. Every other identifier is stored
            // as tag 07.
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
            // "[]" gives an empty set. Otherwise the members are comma-separated identifiers.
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

// Example: ["a b", "c"] gives "\"a b\",c". A line is quoted when it holds a blank or control
// character, '"' or ','; inside the quotes each '"' is doubled. An empty line among others is left
// empty, so ["", "x"] gives ",x". A lone empty line needs its marker because bare "" would split
// back to an empty list.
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

// Blanks around items are skipped. An unquoted item ends at a blank or comma, so "a b" splits into
// two items. A quoted item keeps blanks and commas, turns "" into ", and runs to the end of the
// text if it is unterminated.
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
            // A comma as the very last character stands for a trailing empty line, so "x," splits
            // to ["x", ""], matching joinCommaText.
            if (i + 1 == n)
                lines << QString();
            ++i;
            skipBlanks();
        }
    }
    return lines;
}
