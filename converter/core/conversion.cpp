#include "conversion.h"

#include "atomicsave.h"
#include "csvtable.h"
#include "filenames.h"
#include "regularfile.h"

#include <QFileInfo>
#include <QHash>

#include <vector>

LabelTextRecords::LabelTextRecords(
    const CsvTable& table, const QList<int>& order, const QList<GroupKey>& keys)
    : m_table(&table)
{
    // Grouping depends only on the keys and the column order, never on the cells: a column's key
    // is taken out of play by the first column of its group whatever the cells hold. So it is
    // worked out once, not for every record. Looked up by hash: a header of a hundred thousand
    // fields, each in its own group, would otherwise compare every key with every group before it.
    QHash<QStringView, size_t> groupOfKey;
    for (int column : order) {
        if (column < 0 || column >= keys.size() || !keys[column])
            continue;
        const QStringView key = *keys[column];
        ++m_steps;
        auto it = groupOfKey.constFind(key);
        if (it == groupOfKey.constEnd()) {
            it = groupOfKey.insert(key, m_groups.size());
            m_groups.emplace_back();
        }
        m_groups[*it].push_back(column);
    }
}

void LabelTextRecords::appendRecord(QString& text, int row) const
{
    const QStringView lineEnd = u"\r\n";
    bool gaveLine = false;
    for (const std::vector<int>& group : m_groups) {
        const qsizetype lineStart = text.size();
        for (int column : group) {
            // The blank goes in first and comes out again when the cell is empty.
            const qsizetype before = text.size();
            if (before > lineStart)
                text += u' ';
            const qsizetype start = text.size();
            m_table->appendCell(text, row, column);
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

QString buildLabelText(const CsvTable& table, const QList<int>& order, const QList<GroupKey>& keys)
{
    const LabelTextRecords records(table, order, keys);
    QString text;
    if (records.empty())
        return text;
    // Room for the longest text the cells can give, made once: growing a text of millions of lines
    // step by step would copy it again and again.
    qsizetype room = 0;
    for (int row = 0; row < table.rowCount(); ++row) {
        room += 2;
        for (int column : order)
            room += table.cellRoom(row, column) + 3;
    }
    text.reserve(room);
    for (int row = 0; row < table.rowCount(); ++row)
        records.appendRecord(text, row);
    return text;
}

void LabelTextRecords::pieces(qsizetype pieceChars, const std::function<void(QString& piece)>& sink,
    const std::function<void(qint64 done, qint64 total)>& progress) const
{
    if (empty())
        return;
    QString piece;
    piece.reserve(pieceChars + pieceChars / 4);
    for (int row = 0; row < m_table->rowCount(); ++row) {
        appendRecord(piece, row);
        if (piece.size() >= pieceChars) {
            sink(piece);
            piece.resize(0);
            if (progress)
                progress(row + 1, m_table->rowCount());
        }
    }
    if (!piece.isEmpty())
        sink(piece);
    if (progress)
        progress(m_table->rowCount(), m_table->rowCount());
}

void buildLabelText(const CsvTable& table, const QList<int>& order, const QList<GroupKey>& keys,
    qsizetype pieceChars, const std::function<void(QString& piece)>& sink)
{
    LabelTextRecords(table, order, keys).pieces(pieceChars, sink);
}

QString saveLabelText(const QString& path, QStringView text)
{
    return saveLabelText(path, [text](const std::function<void(QStringView)>& put) { put(text); });
}

QString saveLabelText(const QString& path, const TextPieces& pieces)
{
    // The writer refuses a FIFO, a device or a folder before it writes anything.
    AtomicSave file(path);
    bool written = file.open();
    // A CR at the end of one piece and an LF at the start of the next are one line end.
    bool afterCr = false;
    QString out;
    pieces([&](QStringView text) {
        if (!written)
            return;
        out.resize(0);
        out.reserve(text.size() + text.size() / 16);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u'\n' && afterCr && i == 0) {
                afterCr = false;
                continue;
            }
            if (c == u'\r' || c == u'\n') {
                if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
                else if (c == u'\r' && i + 1 == text.size())
                    afterCr = true;
                out += u"\r\n";
            } else {
                out += c;
            }
        }
        if (!text.isEmpty() && text.back() != u'\r')
            afterCr = false;
        written = file.write(out.toUtf8());
    });
    if (!written || !file.commit())
        return QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString());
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
