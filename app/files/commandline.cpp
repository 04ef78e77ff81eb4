#include "commandline.h"

#include <QFileInfo>

#include <algorithm>

namespace {
// Whether the text ends in ".VNJ", ASCII letters in either case. The words of a job path are
// joined with blanks, so the joined text ends so exactly when its last word does: only that word
// needs looking at, however many came before.
bool endsInJobExtension(QStringView word, qint64& read)
{
    static constexpr char16_t extension[] = u".VNJ";
    if (word.size() < 4)
        return false;
    for (qsizetype i = 0; i < 4; ++i) {
        ++read;
        char16_t c = word[word.size() - 4 + i].unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        if (c != extension[i])
            return false;
    }
    return true;
}

// The text after the first parameter that begins with the option (letter case ignored); the
// search ends at the first empty parameter, as the parameters beyond the last read as empty.
QString optionValue(const QStringList& parameters, const QString& option, qint64& read)
{
    for (const QString& p : parameters) {
        if (p.isEmpty())
            break;
        read += std::min(p.size(), option.size());
        if (p.startsWith(option, Qt::CaseInsensitive))
            return p.mid(option.size());
    }
    return {};
}
}

bool CommandLine::opensTemplateAndData() const
{
    return jobPath.isEmpty() && !templatePath.isEmpty() && !dataPath.isEmpty();
}

CommandLine parseCommandLine(const QStringList& parameters,
    const std::function<bool(const QString&)>& fileExists, qint64* charactersRead)
{
    CommandLine result;
    qint64 read = 0;
    if (!parameters.isEmpty() && !parameters.first().isEmpty()) {
        // The job path: the words up to the first that ends in ".VNJ", joined with single blanks;
        // an empty word (the end of the parameters among them) comes first when there is none.
        qsizetype words = 0;
        bool found = false;
        while (words < parameters.size() && !parameters[words].isEmpty()) {
            found = endsInJobExtension(parameters[words], read);
            ++words;
            if (found)
                break;
        }
        if (found) {
            const QString path = parameters.mid(0, words).join(u' ');
            read += path.size();
            if (fileExists(path))
                result.jobPath = path;
        }

        result.templatePath = optionValue(parameters, QStringLiteral("/T="), read);
        if (!result.templatePath.isEmpty())
            result.dataPath = optionValue(parameters, QStringLiteral("/D="), read);
        if (!result.templatePath.isEmpty() && !result.dataPath.isEmpty()
            && !(fileExists(result.templatePath) && fileExists(result.dataPath))) {
            result.templatePath.clear();
            result.dataPath.clear();
        }
    }
    if (charactersRead)
        *charactersRead += read;
    return result;
}

bool isExistingFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}
