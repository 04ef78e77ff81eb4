/*
 * Reads the converter's option file: an INI-style parser for the Options section, a size-capped
 * file read, and the search for where the file lies. parseOptionFile decodes and splits the bytes,
 * then walks the lines with trimBlanks and unquote. It checks the delimiter with singleCharacter
 * only after all lines are read, so an unusable value falls back to the comma.
 */
#include "optionfile.h"

#include "csvtext.h"
#include "regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace {

// Only spaces and tabs are dropped; other whitespace stays.
QStringView trimBlanks(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t'))
        ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t'))
        --e;
    return s.sliced(b, e - b);
}

QStringView unquote(QStringView value)
{
    // A pair is removed only when both ends hold the same mark. A value that is just one quotation
    // mark is shorter than two, so it is kept.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

// The code point of a value that is exactly one character; none for any other length.
std::optional<char32_t> singleCharacter(QStringView value)
{
    // A lone surrogate or a broken pair is no character and gives none.
    if (value.size() == 1 && !value[0].isSurrogate())
        return value[0].unicode();
    if (value.size() == 2 && value[0].isHighSurrogate() && value[1].isLowSurrogate())
        return QChar::surrogateToUcs4(value[0], value[1]);
    return std::nullopt;
}

}

FieldsmithOptions parseOptionFile(const QByteArray& bytes)
{
    const QString text = decodeText(bytes);
    const QStringList lines = splitTextLines(text);
    bool inOptions = false;
    bool haveDelimiter = false;
    bool haveHeader = false;
    QString delimiter = QStringLiteral(",");
    FieldsmithOptions options;
    for (const QString& raw : lines) {
        const QStringView line = trimBlanks(raw);
        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[') {
            // Whatever follows the first "Options" section, a second one included, is not read.
            if (inOptions)
                break;
            // Without a closing bracket, the name runs to the end of the line. "[ options ]" is
            // trimmed and matches.
            const qsizetype close = line.indexOf(u']');
            const QStringView name
                = trimBlanks(line.sliced(1, (close < 0 ? line.size() : close) - 1));
            inOptions = name.compare(u"Options", Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inOptions)
            continue;
        // Lines without '=' are skipped. Only the first '=' splits, so a value may hold more of
        // them.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QStringView key = trimBlanks(line.first(eq));
        const QStringView value = unquote(trimBlanks(line.sliced(eq + 1)));
        if (!haveDelimiter && key.compare(u"Delimiter", Qt::CaseInsensitive) == 0) {
            delimiter = value.toString();
            haveDelimiter = true;
        } else if (!haveHeader && key.compare(u"HeaderToAdd", Qt::CaseInsensitive) == 0) {
            options.headerToAdd = value.toString();
            haveHeader = true;
        }
    }
    // Delimiter = " " is trimmed and unquoted to one blank, which is taken. An empty value, two
    // characters or the quotation mark leave the comma.
    const std::optional<char32_t> one = singleCharacter(delimiter);
    if (one && *one != U'"')
        options.delimiter = *one;
    return options;
}

FieldsmithOptions readOptionFile(const QString& path, bool* tooLarge)
{
    // Cleared first, so the flag never keeps a value from an earlier call.
    if (tooLarge)
        *tooLarge = false;
    if (path.isEmpty())
        return {};
    QByteArray bytes;
    const FileRead read = readRegularFile(path, bytes, maxOptionFileBytes);
    // Any result other than Done gives the defaults; only TooLarge sets the flag.
    if (read == FileRead::TooLarge && tooLarge)
        *tooLarge = true;
    if (read != FileRead::Done)
        return {};
    return parseOptionFile(bytes);
}

QString fieldsmithProgramFolder()
{
    QString folder = qEnvironmentVariable("FIELDSMITH_HOME");
    // Each fallback is tried only when the one before gives an empty path.
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QDir().mkpath(folder);
    // cleanPath drops a trailing slash except on a root such as "/"; the test below keeps a root
    // from getting a second one.
    folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString optionFilePath()
{
    const QString name = QStringLiteral("Fieldsmith.Ini");
    // fieldsmithProgramFolder also creates its folder when missing. isFile rejects a directory of
    // that name.
    for (const QString& folder :
        { fieldsmithProgramFolder(), QCoreApplication::applicationDirPath() + u'/' }) {
        const QFileInfo info(folder + name);
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return {};
}
