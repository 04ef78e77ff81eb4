#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

// The settings file in the very form QSettings::IniFormat gives it (sections, %-escaped keys,
// quoted and backslash-escaped values, UTF-8), read and written by own routines so that a write
// is known to have reached the file. Qt's own INI writer leaves its text in the file's buffer and
// commits the file even when the flush of that buffer fails, so on a full disk it replaced the
// settings file by an empty or cut-short one and reported no error. Here a write that does not
// reach the file in full fails, QSettings then keeps the old file, and its status is AccessError.
// Every value is a text: a list that a hand-edited line makes ("a, b") reads as its items joined
// by commas, "@String(…)", "@ByteArray(…)" and "@Invalid()" read as the texts they stand for.

// The format to give QSettings for the settings file; registered on first use. Files at the same
// paths as QSettings::IniFormat's ($XDG_CONFIG_HOME/<organisation>/<application>.ini).
QSettings::Format checkedIniFormat();

// The file's text for the keys ("Section/Sub/Name", as QSettings gives them) and their values.
QByteArray iniSettingsText(const QSettings::SettingsMap& values);
// The keys and values in a file's text. Lines that are no section and no "key=value" are skipped.
QSettings::SettingsMap iniSettingsValues(const QByteArray& text);

// What became of the writes of one file. Each write through the format, of any file, takes the
// next number of one count that starts at 1; QSettings writes whenever it syncs, from its event
// loop too, and its status stays at the first error for good, so the numbers are what tell whether
// the changes made since a given moment have reached the file.
struct IniWrites {
    quint64 lastAttempt = 0; // 0: none yet
    quint64 lastSuccess = 0;
    QString lastError; // the system's words for the last failed write ("No space left on device")
};
IniWrites iniWrites(const QString& path);
// The number of the last write of any file, 0 before the first.
quint64 iniWriteCount();
