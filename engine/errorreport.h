#pragma once

#include <QString>

// Appends a dated line with the code to ERRFILE.TXT in the program folder, beeping first and
// showing the message last as asked. Never throws: when the log cannot be written the message is
// still shown and the caller goes on. Returns whether the log line was written.
bool ERRORREPORT(qint32 code, const QString& message, bool beep, bool show);

inline constexpr const char* errorLogFileName = "ERRFILE.TXT";
