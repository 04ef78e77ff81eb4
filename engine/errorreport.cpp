/*
 * Appends a timestamped error line to the log in the program folder. A contact header goes first
 * into a new or empty log. The beep comes before the file work and the message is shown after it.
 */
#include "errorreport.h"

#include "buildinfo.h"
#include "programvalues.h"
#include "prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace {
QString reportTime(const QDateTime& now)
{
    const QLocale locale;
    QString text = locale.toString(now.date(), QLocale::ShortFormat);
    const QTime t = now.time();
    // A time of exactly midnight is left out, so such a report shows only the date.
    if (t.hour() != 0 || t.minute() != 0 || t.second() != 0) {
        // The locale's long time form, without the time zone that Qt adds to it.
        QString format = locale.timeFormat(QLocale::LongFormat);
        // Removes the time-zone letters of the long format together with any blanks before them.
        static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
        format.remove(zone);
        text += u' ' + locale.toString(t, format.trimmed());
    }
    return text;
}

QByteArray headerLines()
{
    const QString lines
        = QStringLiteral("Please send this file to %1 at %2 for analysis.\r\n"
                         "Address: %3\r\n"
                         "Telephone: %4  Fax: %5  E-mail: %6\r\n")
              .arg(QString::fromUtf8(BuildInfo::makerContact),
                  QString::fromUtf8(BuildInfo::makerName),
                  QString::fromUtf8(BuildInfo::makerAddress),
                  QString::fromUtf8(BuildInfo::makerPhone), QString::fromUtf8(BuildInfo::makerFax),
                  QString::fromUtf8(BuildInfo::makerEmail));
    return lines.toUtf8();
}
}

bool ERRORREPORT(qint32 code, const QString& message, bool beep, bool show)
{
    // The beep comes before any file work, so a report beeps even when the log cannot be written.
    if (beep)
        prompt().beep();

    const QString path = globals().programFolder + QLatin1String(errorLogFileName);
    bool written = false;
    // Without a program folder nothing is written and false is returned, but the message is still
    // shown.
    if (!globals().programFolder.isEmpty()) {
        QFile file(path);
        // Checked before opening, because opening for append creates a missing file.
        const bool exists = QFileInfo(path).isFile();
        if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            QByteArray bytes;
            if (!exists || file.size() == 0)
                bytes += headerLines();
            bytes += (reportTime(globals().now()) + QStringLiteral(" Error[")
                + QString::number(code) + QStringLiteral("]: ") + message)
                         .toUtf8();
            bytes += "\r\n";
            written = file.write(bytes) == bytes.size();
            // The flush runs even after a short write; both the write and the flush must succeed
            // for the result to be true.
            written = file.flush() && written;
            file.close();
        }
    }

    if (show)
        prompt().message(message);
    return written;
}
