#pragma once

#include <QString>

// The converter's option file "Fieldsmith.Ini", section "Options". It is only ever read. Its own
// small reader, not QSettings: QSettings takes ";" for a comment and "," for a list separator, and
// both are natural values here.
struct FieldsmithOptions {
    // The field delimiter: the value of "Delimiter" when it is exactly one character other than the
    // quotation mark (which would make every field quoted), else the comma. A character is a code
    // point, so an emoji, two UTF-16 units, is one character like any other.
    char32_t delimiter = U',';
    // "HeaderToAdd": a header line put in front of the file's first line when not empty.
    QString headerToAdd;
};

// The options held by an option file's bytes (decoded like a CSV file). Lines are "[section]" or
// "key=value"; lines starting with ";" are comments; section and key names ignore case and the
// first of several equal ones holds: a key given twice keeps its first value, and a second
// "[Options]" section is not read at all. Blanks and tabs around names and values are dropped, and
// one pair of quotation marks (double or single) around a value is removed, so a blank can be
// given as " ".
FieldsmithOptions parseOptionFile(const QByteArray& bytes);

// The most an option file may hold. A real one holds a few lines; anything larger is no option file
// worth reading whole.
inline constexpr qint64 maxOptionFileBytes = 1 << 20;

// The options of the file at path; defaults when path is empty or the file cannot be read. A file
// of more than maxOptionFileBytes gives the defaults too, after reading no more than that;
// tooLarge, when given, tells it apart from the other cases (which a missing file, the usual one,
// is among).
FieldsmithOptions readOptionFile(const QString& path, bool* tooLarge = nullptr);

// The converter's program folder: $FIELDSMITH_HOME when set, else the per-user application data
// folder; created when missing. Ends in "/".
QString fieldsmithProgramFolder();

// Where "Fieldsmith.Ini" is read from: the program folder first, then beside the executable.
// Empty when neither holds the file.
QString optionFilePath();
