#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What the labelling program's command line asks for: a job file, or a template and a data file.
// Parameters are the program's arguments after the program path (the shell has already split
// them into words and removed quotes).
struct CommandLine {
    QString jobPath; // a ".VNJ" file that exists; empty for none
    QString templatePath; // the "/T=" option's file; empty for none
    QString dataPath; // the "/D=" option's file, only looked at with a template option

    // The template and data pair is opened only when both files exist and no job is given.
    bool opensTemplateAndData() const;
};

// Reads the parameters. fileExists is asked about the joined job path and the two option files.
// A job path may stand in several words without quotes: the words are joined again with single
// blanks up to the first one that ends the text in ".VNJ". An option counts only where it begins
// a parameter ("/T=", "/D=" in either letter case), so a path that merely contains "/t=" is not
// taken for one; paths are kept whole, however long.
// The work grows with the length of the command line, not with its square: charactersRead, when
// given, is raised by the number of characters of the parameters that the reading looks at.
CommandLine parseCommandLine(const QStringList& parameters,
    const std::function<bool(const QString&)>& fileExists, qint64* charactersRead = nullptr);

// Regular files only: a folder or a device named on the command line is no file to open.
bool isExistingFile(const QString& path);
