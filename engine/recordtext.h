#pragma once

#include "record.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text form of records, as the platform's object text: "object TFONTWRAPPER",
// "  FONT.Charset = DEFAULT_CHARSET", ..., "end". recordToText reads one record at position and
// advances it; textToRecord appends one record made from the lines. Both throw StreamError.
QStringList recordToText(const QByteArray& in, qsizetype& position);
QByteArray textToRecord(const QStringList& lines);

// Comma text of a list of lines, and its splitting back.
QString joinCommaText(const QStringList& lines);
QStringList splitCommaText(const QString& text);
