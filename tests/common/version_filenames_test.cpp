/*
 * Tests the version text and numbers read from a process-wide program version, and the helpers
 * that split a path into folder, name, extension and bare name. Each version test saves the
 * current program version first and puts it back at the end, so later tests see it unchanged.
 * builtVersion gives the version each program was built with.
 */
#include "commontest.h"

#include "filenames.h"

namespace {

TEST(Version, TextWithAndWithoutNumbers)
{
    const std::optional<VersionNumbers> old = programVersion();
    struct Case {
        std::optional<VersionNumbers> version;
        const char* text;
    };
    // The text reads "Version a.b Release c.d", with each number written in full; no version gives
    // the fixed message.
    const Case cases[] = {
        { VersionNumbers { 2, 0, 1, 8 }, "Version 2.0 Release 1.8" },
        { VersionNumbers { 1, 0, 5, 1 }, "Version 1.0 Release 5.1" },
        { VersionNumbers { 65535, 10, 0, 100 }, "Version 65535.10 Release 0.100" },
        { std::nullopt, "Version number not available." },
    };
    for (const Case& c : cases) {
        setProgramVersion(c.version);
        EXPECT_EQ(GETVERSIONSTRING(), QString::fromLatin1(c.text));
    }
    setProgramVersion(old);
}

TEST(Version, NumbersAreZeroWhenNotAvailable)
{
    const std::optional<VersionNumbers> old = programVersion();
    // The outputs start at 7, so the test can see them all set to zero when no version is
    // available.
    quint16 a = 7, b = 7, c = 7, d = 7;
    setProgramVersion(VersionNumbers { 2, 0, 1, 8 });
    EXPECT_TRUE(FNGETVERSIONNUMBERS(a, b, c, d));
    EXPECT_EQ((VersionNumbers { a, b, c, d }), (VersionNumbers { 2, 0, 1, 8 }));
    setProgramVersion(std::nullopt);
    EXPECT_FALSE(FNGETVERSIONNUMBERS(a, b, c, d));
    EXPECT_EQ((VersionNumbers { a, b, c, d }), VersionNumbers {});
    setProgramVersion(old);
}

TEST(Version, EachProgramCarriesItsBuildVersion)
{
    // Each program's build version is fixed, whatever setProgramVersion last set.
    EXPECT_EQ(builtVersion(Program::Vintor), (VersionNumbers { 2, 0, 1, 8 }));
    EXPECT_EQ(builtVersion(Program::Fieldsmith), (VersionNumbers { 1, 0, 5, 1 }));
}

TEST(FileNames, BareNameAndParts)
{
    struct Case {
        const char *path, *folder, *name, *ext, *bare;
    };
    // The folder keeps its trailing slash, and the extension runs from the last dot of the name,
    // dot included. The bare name drops that extension again while it repeats with the same letter
    // case: x.VNJ.VNJ gives x, but x.vnj.VNJ gives x.vnj. Only '/' separates folders.
    const Case cases[] = {
        { "/home/u/Jobs/x.VNJ.VNJ", "/home/u/Jobs/", "x.VNJ.VNJ", ".VNJ", "x" },
        { "/home/u/Jobs/a.b.VNT", "/home/u/Jobs/", "a.b.VNT", ".VNT", "a.b" },
        { "/home/u/Jobs/Shop", "/home/u/Jobs/", "Shop", "", "Shop" },
        { "/home/u/Jobs/.VNT", "/home/u/Jobs/", ".VNT", ".VNT", "" },
        { "/home/u/Jobs/", "/home/u/Jobs/", "", "", "" },
        { "", "", "", "", "" },
        // Letter case counts when the extension is looked for.
        { "/j/x.vnj.VNJ", "/j/", "x.vnj.VNJ", ".VNJ", "x.vnj" },
        { "Shop.txt", "", "Shop.txt", ".txt", "Shop" },
        // A dot in a folder name is no extension.
        { "/a.b/Shop", "/a.b/", "Shop", "", "Shop" },
        { "/j/name.", "/j/", "name.", ".", "name" },
        // On Linux a backslash is part of a file name.
        { "C:\\Jobs\\x.VNJ", "", "C:\\Jobs\\x.VNJ", ".VNJ", "C:\\Jobs\\x" },
    };
    for (const Case& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        EXPECT_EQ(fileFolderPart(path), QLatin1String(c.folder)) << c.path;
        EXPECT_EQ(fileNamePart(path), QLatin1String(c.name)) << c.path;
        EXPECT_EQ(fileExtension(path), QLatin1String(c.ext)) << c.path;
        EXPECT_EQ(FILENAMENOEXT(path), QLatin1String(c.bare)) << c.path;
    }
}

}
