// Writes a label data file of address records for the load benchmark: records of 3 to 6 lines
// with some accented letters, CR LF after every line and an empty line after every record, as the
// converter writes them. Deterministic for a seed.
//
//   datagen <output> <megabytes> [--cp1252] [--seed N]
//
// --cp1252 writes Windows-1252 instead of UTF-8 (every letter used exists in both).

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

const QStringList givenNames = { "J.", "Ana", "Zoë", "Jürgen", "René", "Li", "Olaf", "Inés", "Tom",
    "Åsa", "Joël", "Mia", "Paul", "Ødön", "Eva" };
const QStringList familyNames = { "Müller", "Peña", "Smith", "Dubois", "Ørsted", "Kowal", "Brontë",
    "Rossi", "Lee", "García", "Björk", "Novak" };
const QStringList streets = { "Hauptstr.", "Rue Neuve", "Calle Mayor", "High St", "Gränd",
    "Via Roma", "Ringvej", "Oak Rd" };
const QStringList cities
    = { "Köln", "Lyon", "Málaga", "York", "Malmö", "Bern", "Genève", "Porto", "Łódź", "Aarhus" };
const QStringList extras = { "c/o Frère", "Apt. 3", "Floor 2", "PO Box 9", "Bâtiment B" };
const QStringList countries = { "France", "España", "Österreich", "Danmark", "Italia" };

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: datagen <output> <megabytes> [--cp1252] [--seed N]\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const qint64 target = qint64(std::atof(argv[2]) * 1000 * 1000);
    bool cp1252 = false;
    unsigned seed = 1;
    for (int i = 3; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--cp1252")
            cp1252 = true;
        else if (QByteArray(argv[i]) == "--seed" && i + 1 < argc)
            seed = unsigned(std::atoi(argv[++i]));
    }
    // Ødön and Łódź are not in Windows-1252: those files use plain letters there.
    auto encode = [cp1252](const QString& line) {
        if (!cp1252)
            return line.toUtf8();
        QString s = line;
        s.replace(QChar(0x141), u'L').replace(QChar(0x142), u'l').replace(QChar(0x144), u'n');
        s.replace(QChar(0x17A), u'z');
        return s.toLatin1(); // every remaining letter is Latin-1, which Windows-1252 contains
    };

    QFile file(output);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::mt19937 random(seed);
    auto any = [&random](const QStringList& list) { return list[int(random() % list.size())]; };
    QByteArray buffer;
    qint64 written = 0;
    qint64 records = 0;
    while (written < target) {
        QStringList lines;
        lines << any(givenNames) + ' ' + any(familyNames);
        const int optional = int(random() % 4); // 0 to 3 optional lines: 3 to 6 in all
        if (optional >= 2)
            lines << any(extras);
        lines << any(streets) + ' ' + QString::number(random() % 200 + 1);
        if (optional >= 1)
            lines << QString::number(10000 + random() % 90000);
        lines << any(cities);
        if (optional >= 3)
            lines << any(countries);
        for (const QString& line : lines)
            buffer += encode(line) + "\r\n";
        buffer += "\r\n";
        ++records;
        if (buffer.size() >= 1 << 20 || written + buffer.size() >= target) {
            if (file.write(buffer) != buffer.size()) {
                std::fprintf(stderr, "write failed\n");
                return 1;
            }
            written += buffer.size();
            buffer.clear();
        }
    }
    if (!file.flush()) {
        std::fprintf(stderr, "write failed\n");
        return 1;
    }
    std::printf("%s: %lld bytes, %lld records, %s\n", argv[1], (long long)written,
        (long long)records, cp1252 ? "Windows-1252" : "UTF-8");
    return 0;
}
