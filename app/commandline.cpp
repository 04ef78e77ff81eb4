#include "commandline.h"

#include <QFileInfo>

namespace {
// The extension as the command line judges it: from the last point after the last folder
// separator, point included, upper-cased (ASCII letters only).
QString upperExtension(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0 || dot < slash)
        return {};
    QString ext = path.mid(dot);
    for (QChar& c : ext)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return ext;
}

// The text after the first parameter that begins with the option (letter case ignored); the
// search ends at the first empty parameter, as the parameters beyond the last read as empty.
QString optionValue(const QStringList& parameters, const QString& option)
{
    for (const QString& p : parameters) {
        if (p.isEmpty())
            break;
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

CommandLine parseCommandLine(
    const QStringList& parameters, const std::function<bool(const QString&)>& fileExists)
{
    CommandLine result;
    if (parameters.isEmpty() || parameters.first().isEmpty())
        return result;

    QString path;
    for (qsizetype i = 0;; ++i) {
        const QString word = i < parameters.size() ? parameters[i] : QString();
        path += u' ' + word;
        if (path.startsWith(u' '))
            path.remove(0, 1);
        if (upperExtension(path) == QStringLiteral(".VNJ") || word.isEmpty())
            break;
    }
    if (upperExtension(path) != QStringLiteral(".VNJ") || !fileExists(path))
        path.clear();
    result.jobPath = path;

    result.templatePath = optionValue(parameters, QStringLiteral("/T="));
    if (!result.templatePath.isEmpty())
        result.dataPath = optionValue(parameters, QStringLiteral("/D="));
    if (!result.templatePath.isEmpty() && !result.dataPath.isEmpty()
        && !(fileExists(result.templatePath) && fileExists(result.dataPath))) {
        result.templatePath.clear();
        result.dataPath.clear();
    }
    return result;
}

bool isExistingFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}
