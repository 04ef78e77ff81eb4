/*
 * Keeps the running program's version in the current core context and formats it; builtVersion
 * instead reads the numbers that the build recorded for each program.
 */
#include "programversion.h"

#include "buildinfo.h"
#include "corecontext.h"

namespace {
VersionNumbers fromBuild(const unsigned short (&v)[4]) { return { v[0], v[1], v[2], v[3] }; }
}

VersionNumbers builtVersion(Program program)
{
    // Any program other than Vintor gets Fieldsmith's numbers.
    return program == Program::Vintor ? fromBuild(BuildInfo::vintorVersion)
                                      : fromBuild(BuildInfo::fieldsmithVersion);
}

void setProgramVersion(std::optional<VersionNumbers> version) { coreContext().version = version; }

std::optional<VersionNumbers> programVersion() { return coreContext().version; }

bool FNGETVERSIONNUMBERS(
    quint16& majorNumber, quint16& minorNumber, quint16& release, quint16& build)
{
    const std::optional<VersionNumbers> running = programVersion();
    // An unset version reads as four zeros, and the return value tells it apart from a real
    // version 0.0.0.0.
    const VersionNumbers v = running.value_or(VersionNumbers {});
    majorNumber = v.majorNumber;
    minorNumber = v.minorNumber;
    release = v.release;
    build = v.build;
    return running.has_value();
}

QString GETVERSIONSTRING()
{
    quint16 majorNumber, minorNumber, release, build;
    if (!FNGETVERSIONNUMBERS(majorNumber, minorNumber, release, build))
        return QStringLiteral("Version number not available.");
    // Example: 2, 0, 1, 8 give "Version 2.0 Release 1.8".
    return QStringLiteral("Version %1.%2 Release %3.%4")
        .arg(majorNumber)
        .arg(minorNumber)
        .arg(release)
        .arg(build);
}
