#include "job.h"
#include "registry.h"
#include "savetargets.h"
#include "settingsstore.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>

#include <cerrno>
#include <cstring>
#include <tuple>

namespace {

enum class Writer { Job, Template, Settings };

class SaveOntoFailingTarget
    : public EngineTest,
      public ::testing::WithParamInterface<std::tuple<Writer, FailingTarget>> { };

// Whatever stands where a job, a template or the settings are saved, a save that cannot be made
// says why, leaves what was there (the old file, the node, the folder) as it was, and leaves no
// temporary file beside it. The settings keep the change for a later write.
TEST_P(SaveOntoFailingTarget, IsReportedWithItsReasonAndChangesNothing)
{
    const auto [writer, target] = GetParam();
    const QString folder = tempPath("target");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder
        + (writer == Writer::Job             ? "/job.vnj"
                : writer == Writer::Template ? "/sheet.vnt"
                                             : "/Vintor.ini");
    const QByteArray old = writer == Writer::Settings ? "[Old]\nvalue=kept\n" : "the old file";
    QString why;
    if (!makeFailingTarget(target, path, old, why))
        GTEST_SKIP() << why.toStdString();
    const QString before = folderState(folder);
    // More than the room of the nearly full disk.
    const QString longText(3000, u'x');

    QElapsedTimer timer;
    timer.start();
    const SaveOutcome outcome = runFailingSave(
        target,
        [&]() -> SaveOutcome {
            if (writer == Writer::Settings) {
                std::unique_ptr<SettingsStore> store = openSettingsStore(path);
                store->setValue(RegKeys::Settings, "Long", longText);
                const bool saved = store->flush();
                const bool kept = store->value(RegKeys::Settings, "Long") == longText;
                const QString error = store->errorString();
                store.reset(); // its last write on the way out fails as well
                return { saved || !kept, error };
            }
            TJOB job;
            job.DATAINFO().FULLFILENAME = "/data/" + longText;
            const bool saved
                = writer == Writer::Job ? job.SAVETOFILE(path) : job.SAVETEMPLATETOFILE(path);
            return { saved, prompt.texts().join(u'|') };
        },
        writer == Writer::Template ? 64 : nearlyFullDiskRoom);

    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_FALSE(outcome.saved) << outcome.message.toStdString();
    QString reason = expectedReason(target);
    if (reason.isEmpty())
        reason = writer == Writer::Settings ? QString::fromLocal8Bit(std::strerror(EACCES))
                                            : "Existing file " + path + " is not writable";
    if (writer == Writer::Settings) {
        EXPECT_EQ(outcome.message, reason);
    } else {
        const QString shown = outcome.message;
        EXPECT_TRUE(shown.startsWith("Stream error occured with message\n\r"))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(path)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(". " + reason)) << shown.toStdString();
    }
    EXPECT_EQ(folderState(folder), before);
}

std::string rowName(const ::testing::TestParamInfo<std::tuple<Writer, FailingTarget>>& info)
{
    static const char* const writers[] = { "Job", "Template", "Settings" };
    return std::string(writers[int(std::get<0>(info.param))])
        + failingTargetName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Table, SaveOntoFailingTarget,
    ::testing::Combine(::testing::Values(Writer::Job, Writer::Template, Writer::Settings),
        ::testing::ValuesIn(allFailingTargets)),
    rowName);

} // namespace
