#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The two programs that share this library.
enum class Program { Vintor, Fieldsmith };

// The four numbers of a program file's version.
struct VersionNumbers {
    quint16 majorNumber = 0;
    quint16 minorNumber = 0;
    quint16 release = 0;
    quint16 build = 0;
    bool operator==(const VersionNumbers&) const = default;
};

// The version the build gives each program's file (Vintor's is the CMake project version).
VersionNumbers builtVersion(Program program);

// The running program's version, set once at start-up. Until then, and after setting nullopt,
// the program counts as a file without version information.
void setProgramVersion(std::optional<VersionNumbers> version);
std::optional<VersionNumbers> programVersion();

// True when the running program's four version numbers were read; false with all four 0.
bool FNGETVERSIONNUMBERS(
    quint16& majorNumber, quint16& minorNumber, quint16& release, quint16& build);
// "Version 2.0 Release 1.8", or "Version number not available." without version information.
QString GETVERSIONSTRING();
