#include "conversion.h"

#include "csvtable.h"
#include "filenames.h"

#include <QFileInfo>
#include <QSaveFile>

#include <vector>

namespace {

// Columns of one group in shown order, which is the order of its line within each record.
using Group = std::vector<int>;

// Grouping depends only on the keys and the column order, never on the cells: a column's key is
// taken out of play by the first column of its group whatever the cells hold. So it is worked out
// once, not for every record.
std::vector<Group> makeGroups(const QList<int>& order, const QList<GroupKey>& keys)
{
    std::vector<Group> groups;
    std::vector<const QString*> groupKeys;
    for (int column : order) {
        if (column < 0 || column >= keys.size() || !keys[column])
            continue;
        const QString& key = *keys[column];
        size_t g = 0;
        while (g < groupKeys.size() && *groupKeys[g] != key)
            ++g;
        if (g == groupKeys.size()) {
            groupKeys.push_back(&key);
            groups.emplace_back();
        }
        groups[g].push_back(column);
    }
    return groups;
}

}

QString buildLabelText(const CsvTable& table, const QList<int>& order, const QList<GroupKey>& keys)
{
    const std::vector<Group> groups = makeGroups(order, keys);
    QString text;
    if (groups.empty())
        return text;
    // Room for the longest text the cells can give, made once: growing a text of millions of lines
    // step by step would copy it again and again.
    qsizetype room = 0;
    for (int row = 0; row < table.rowCount(); ++row) {
        room += 2;
        for (const Group& group : groups) {
            room += 2;
            for (int column : group)
                room += table.cell(row, column).size() + 1;
        }
    }
    text.reserve(room);
    const QStringView lineEnd = u"\r\n";
    for (int row = 0; row < table.rowCount(); ++row) {
        bool gaveLine = false;
        for (const Group& group : groups) {
            const qsizetype lineStart = text.size();
            for (int column : group) {
                const QStringView cell = table.cell(row, column);
                if (cell.isEmpty())
                    continue;
                if (text.size() > lineStart)
                    text += u' ';
                text += cell;
            }
            if (text.size() > lineStart) {
                text += lineEnd;
                gaveLine = true;
            }
        }
        if (gaveLine)
            text += lineEnd;
    }
    return text;
}

QString saveLabelText(const QString& path, QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += u"\r\n";
        } else {
            out += c;
        }
    }
    const QByteArray bytes = out.toUtf8();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason);
    }
    return {};
}

QString proposedSaveName(const QString& csvPath)
{
    const QString name = FILENAMENOEXT(csvPath);
    return name.isEmpty() ? QString() : name + QStringLiteral(".txt");
}

QString withTextExtension(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return name.contains(u'.') ? path : path + QStringLiteral(".txt");
}
