#include "currentprinter.h"
#include "spool.h"

#include "canvas.h"
#include "programvalues.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <cups/cups.h>

#include <gtest/gtest.h>

namespace {
int pdfPages(const QString& pdf)
{
    QProcess p;
    p.start("pdfinfo", { pdf });
    p.waitForFinished(30000);
    const auto m = QRegularExpression("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption)
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class SpoolTest : public EngineTest {
protected:
    QString logText() { return QString::fromUtf8(readFileBytes(programFolder() + "ERRFILE.TXT")); }
    QStringList filesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden);
    }
    void drawText(const PrinterDescription& p, const QString& text)
    {
        ASSERT_NE(p.canvas, nullptr);
        p.canvas->textRect({ 0, 0, 1000, 200 }, 0, 0, text);
    }
};

TEST_F(SpoolTest, PrintToFileWritesTheWholeDocumentAndNothingElse)
{
    const QString folder = tempPath("out");
    QDir().mkpath(folder);
    Spool spool(fileTarget(folder + "/labels.pdf", 210000, 297000, QPageLayout::Portrait));
    ASSERT_TRUE(spool.beginDoc());
    EXPECT_TRUE(spool.isPrinting());
    drawText(spool.description(), "one");
    // Until the end, only the spool's own temporary file is there.
    EXPECT_FALSE(QFile::exists(folder + "/labels.pdf"));
    spool.newPage();
    drawText(spool.description(), "two");
    ASSERT_TRUE(spool.endDoc()) << spool.errorText().toStdString();
    EXPECT_FALSE(spool.isPrinting());
    EXPECT_EQ(spool.jobId(), 0);
    EXPECT_EQ(filesIn(folder), QStringList({ "labels.pdf" }));
    EXPECT_EQ(pdfPages(folder + "/labels.pdf"), 2);
}

TEST_F(SpoolTest, AbortWritesNothing)
{
    const QString folder = tempPath("out");
    QDir().mkpath(folder);
    ASSERT_TRUE(writeFileBytes(folder + "/labels.pdf", "old"));
    {
        Spool spool(fileTarget(folder + "/labels.pdf", 210000, 297000, QPageLayout::Portrait));
        ASSERT_TRUE(spool.beginDoc());
        drawText(spool.description(), "one");
        spool.newPage();
        spool.abortDoc();
        EXPECT_FALSE(spool.isPrinting());
        EXPECT_EQ(spool.description().canvas, nullptr);
    }
    // A spool dropped while open discards its document too.
    {
        Spool spool(fileTarget(folder + "/labels.pdf", 210000, 297000, QPageLayout::Portrait));
        ASSERT_TRUE(spool.beginDoc());
    }
    EXPECT_EQ(filesIn(folder), QStringList({ "labels.pdf" }));
    EXPECT_EQ(readFileBytes(folder + "/labels.pdf"), "old");
}

TEST_F(SpoolTest, FailuresAreShownLoggedAndNeverCountAsPrinted)
{
    // A folder that does not exist.
    const PrintTarget missing
        = fileTarget(tempPath("none/labels.pdf"), 210000, 297000, QPageLayout::Portrait);
    int drawn = 0;
    const auto draw = [&drawn](const PrinterDescription&, qint32) { return ++drawn, QString(); };
    EXPECT_EQ(printPages(missing, 2, draw), PrintOutcome::Failed);
    EXPECT_EQ(drawn, 0);
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].kind, Prompt::Kind::Error);
    EXPECT_TRUE(
        prompt.boxes[0].text.startsWith("Nothing was printed to " + tempPath("none/labels.pdf")));
    EXPECT_TRUE(logText().contains("Error[12]: Nothing was printed"));

    // The scheduler down: the queue cannot be reached, and nothing counts as printed.
    cupsSetServer(QFile::encodeName(tempPath("no-scheduler.sock")).constData());
    PrintTarget queue = fileTarget(QString(), 210000, 297000, QPageLayout::Portrait);
    queue.queue = "Office";
    EXPECT_EQ(printPages(queue, 1, draw), PrintOutcome::Failed);
    cupsSetServer(nullptr);
    ASSERT_EQ(prompt.boxes.size(), 2u);
    EXPECT_TRUE(prompt.boxes[1].text.startsWith(
        "Nothing was printed on \"Office\".\nThe printer does not exist or cannot be reached"))
        << prompt.boxes[1].text.toStdString();
    EXPECT_TRUE(QDir(QDir::tempPath())
                    .entryList({ ".vintor-print-*" }, QDir::Files | QDir::Hidden)
                    .isEmpty());

    // A page that fails to draw ends the document with its message, and nothing is written.
    const PrintTarget file
        = fileTarget(tempPath("labels.pdf"), 210000, 297000, QPageLayout::Portrait);
    EXPECT_EQ(printPages(file, 3,
                  [](const PrinterDescription&, qint32 page) {
                      return page == 1 ? QStringLiteral("The picture cannot be read.") : QString();
                  }),
        PrintOutcome::Failed);
    EXPECT_EQ(prompt.boxes.back().text, "The picture cannot be read.");
    EXPECT_FALSE(QFile::exists(tempPath("labels.pdf")));

    // An abort request between pages discards the document and is cleared.
    EXPECT_EQ(printPages(file, 3,
                  [](const PrinterDescription&, qint32 page) {
                      globals().PRINTABORT = page == 1;
                      return QString();
                  }),
        PrintOutcome::Aborted);
    EXPECT_FALSE(globals().PRINTABORT);
    EXPECT_FALSE(QFile::exists(tempPath("labels.pdf")));
}

TEST_F(SpoolTest, TheDescriptionTakesTheOffsetsFromThePageLayout)
{
    PrintTarget t = fileTarget(QString(), 210000, 297000, QPageLayout::Portrait);
    t.queue = "Office";
    t.layout.setMargins(QMarginsF(12, 24, 0, 0)); // points: 1/6 and 1/3 inch
    const PrinterDescription d = describeTarget(t);
    EXPECT_EQ(d.name, "Office");
    EXPECT_EQ(d.resolutionX, 600);
    EXPECT_EQ(d.physicalOffsetX, 100);
    EXPECT_EQ(d.physicalOffsetY, 200);
    EXPECT_EQ(d.canvas, nullptr);
    // A file is never calibrated: it has no printer's name.
    EXPECT_TRUE(
        describeTarget(fileTarget("x.pdf", 210000, 297000, QPageLayout::Portrait)).name.isEmpty());
    // Landscape turns the upright paper.
    const PrintTarget l = fileTarget("x.pdf", 210000, 297000, QPageLayout::Landscape);
    const QSize landscape = l.layout.fullRectPixels(600).size();
    EXPECT_GT(landscape.width(), landscape.height());
    EXPECT_EQ(l.layout.pageSize().id(), QPageSize::A4);
}
}
