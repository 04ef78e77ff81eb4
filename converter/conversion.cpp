#include "conversion.h"

#include "csvtable.h"
#include "filenames.h"
#include "regularfile.h"

#include <QFileInfo>
#include <QHash>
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
    // Looked up by hash: a header of a hundred thousand fields, each in its own group, would
    // otherwise compare every key with every group before it.
    QHash<QStringView, size_t> groupOfKey;
    for (int column : order) {
        if (column < 0 || column >= keys.size() || !keys[column])
            continue;
        const QStringView key = *keys[column];
        auto it = groupOfKey.constFind(key);
        if (it == groupOfKey.constEnd()) {
            it = groupOfKey.insert(key, groups.size());
            groups.emplace_back();
        }
        groups[*it].push_back(column);
    }
    return groups;
}

}

namespace {

void appendRecord(QString& text, const CsvTable& table, int row, const std::vector<Group>& groups)
{
    const QStringView lineEnd = u"\r\n";
    bool gaveLine = false;
    for (const Group& group : groups) {
        const qsizetype lineStart = text.size();
        for (int column : group) {
            // The blank goes in first and comes out again when the cell is empty.
            const qsizetype before = text.size();
            if (before > lineStart)
                text += u' ';
            const qsizetype start = text.size();
            table.appendCell(text, row, column);
            if (text.size() == start)
                text.truncate(before);
        }
        if (text.size() > lineStart) {
            text += lineEnd;
            gaveLine = true;
        }
    }
    if (gaveLine)
        text += lineEnd;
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
                room += table.cellRoom(row, column) + 1;
        }
    }
    text.reserve(room);
    for (int row = 0; row < table.rowCount(); ++row)
        appendRecord(text, table, row, groups);
    return text;
}

void buildLabelText(const CsvTable& table, const QList<int>& order, const QList<GroupKey>& keys,
    qsizetype pieceChars, const std::function<void(QString& piece)>& sink)
{
    const std::vector<Group> groups = makeGroups(order, keys);
    if (groups.empty())
        return;
    QString piece;
    piece.reserve(pieceChars + pieceChars / 4);
    for (int row = 0; row < table.rowCount(); ++row) {
        appendRecord(piece, table, row, groups);
        if (piece.size() >= pieceChars) {
            sink(piece);
            piece.resize(0);
        }
    }
    if (!piece.isEmpty())
        sink(piece);
}

QString saveLabelText(const QString& path, QStringView text)
{
    // Nothing is written onto a FIFO, a device or a folder: the new file would take its place.
    const QString refusal = saveTargetRefusal(path);
    if (!refusal.isEmpty())
        return QStringLiteral("Cannot create file \"%1\". %2").arg(path, refusal);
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
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !writeAll(file, bytes)
        || !file.commit()) {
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
