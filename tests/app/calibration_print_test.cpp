#include "calibrationpage.h"
#include "formcalibprn.h"
#include "scripteddialog.h"
#include "testsupport.h"
#include "windowtest.h"

#include "currentprinter.h"
#include "drawcontext.h"
#include "job.h"
#include "jobinfo.h"
#include "labeltemplate.h"
#include "programvalues.h"
#include "registry.h"
#include "spool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <cmath>
#include <memory>
#include <optional>

// The calibration on real output: the test page and a calibrated job printed through the
// program's spool into a PDF file, and (when the private cups-pdf queue runs, see
// tests/app/realqueue) through a CUPS queue, then measured on a 600 dpi raster of the PDF and on
// the words' boxes that pdftotext reports.

namespace {
constexpr int rasterDpi = 600;

double pixelsToMm(double pixels) { return pixels / rasterDpi * 25.4; }

// A page of the PDF as a grey raster at 600 dpi: one byte a pixel, row by row.
struct Raster {
    int width = 0;
    int height = 0;
    QByteArray pixels;
    bool isNull() const { return pixels.isEmpty(); }
    bool dark(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height
            && quint8(pixels[qsizetype(y) * width + x]) < 128;
    }
};

Raster raster(const QString& pdf, const QString& folder)
{
    const QString stem = folder + "/page";
    QProcess p;
    p.start("pdftoppm",
        { "-r", QString::number(rasterDpi), "-gray", "-singlefile", "-f", "1", "-l", "1", pdf,
            stem });
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    // A binary PGM ("P5"): a header of magic, width, height and maximum, then the bytes. The
    // picture is too big for QImage's default allocation limit.
    const QByteArray file = readFileBytes(stem + ".pgm");
    static const QRegularExpression header(R"(^P5\s+(\d+)\s+(\d+)\s+255\s)");
    const auto m = header.match(QString::fromLatin1(file.left(64)));
    if (!m.hasMatch())
        return {};
    Raster r;
    r.width = m.captured(1).toInt();
    r.height = m.captured(2).toInt();
    r.pixels = file.mid(m.capturedLength());
    if (r.pixels.size() != qsizetype(r.width) * r.height)
        return {};
    return r;
}

struct Word {
    QRectF box; // points
    QString text;
};

std::vector<Word> words(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", { "-bbox", pdf, "-" });
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<Word> out;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.push_back({ QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
            m.captured(5) });
    }
    return out;
}

std::optional<Word> find(const std::vector<Word>& list, const QString& text)
{
    for (const Word& w : list)
        if (w.text == text)
            return w;
    return std::nullopt;
}

// The centre, in millimetres from the paper's edge, of the line that runs across (vertical false)
// or down the raster near `nearMm`: the dark pixels of each column (row) within 0.4 mm of it, over
// the stretch from..to millimetres, count as the line when their share lies within the given
// bounds (nearly all for a solid line, some for a dashed or dotted one).
std::optional<double> lineAt(const Raster& page, bool vertical, double nearMm, double fromMm,
    double toMm, double minShare, double maxShare)
{
    auto px = [](double mm) { return int(std::lround(mm / 25.4 * rasterDpi)); };
    const int window = px(0.4);
    double sum = 0;
    int count = 0;
    for (int c = px(nearMm) - window; c <= px(nearMm) + window; ++c) {
        int dark = 0;
        int all = 0;
        for (int r = px(fromMm); r <= px(toMm); ++r, ++all) {
            const int x = vertical ? c : r;
            const int y = vertical ? r : c;
            if (page.dark(x, y))
                ++dark;
        }
        const double share = double(dark) / all;
        if (share >= minShare && share <= maxShare) {
            sum += c + 0.5;
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    return pixelsToMm(sum / count);
}

// The test page of the given printer (its offsets included) for the entered values: each box's
// four edges where the layout puts them, the solid box's at 50 and 150 mm, all within 0.1 mm,
// and the labels centred on their markers.
void checkTestPage(const QString& pdf, const QString& folder, const PrinterDescription& printer,
    const PrinterCalibration& entered)
{
    const Raster page = raster(pdf, folder);
    ASSERT_FALSE(page.isNull()) << "pdftoppm failed on " << qPrintable(pdf);
    const CalibrationPageLayout l = calibrationPageLayout(printer, entered);
    const double dpi = printer.resolutionX;
    // A one-dot line from x to x + 1 on the device: its centre on the paper, in millimetres.
    auto mmX = [&](qint32 x) { return (x + printer.physicalOffsetX + 0.5) / dpi * 25.4; };
    auto mmY = [&](qint32 y) { return (y + printer.physicalOffsetY + 0.5) / dpi * 25.4; };
    struct Box {
        const char* name;
        PixelRect rect;
        double minShare, maxShare;
    };
    const Box boxes[] = {
        { "solid", l.solid, 0.9, 1.0 },
        // On paper the dashes and dots must stay apart: neither merges into a solid line.
        { "dashed", l.dashed, 0.45, 0.85 },
        { "dotted", l.dotted, 0.15, 0.55 },
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        const double left = mmX(b.rect.left), right = mmX(b.rect.right - 1);
        const double top = mmY(b.rect.top), bottom = mmY(b.rect.bottom - 1);
        // Along the middle of each edge, clear of the markers and of the other boxes' corners.
        const auto l1 = lineAt(page, true, left, top + 10, bottom - 10, b.minShare, b.maxShare);
        const auto r1 = lineAt(page, true, right, top + 10, bottom - 10, b.minShare, b.maxShare);
        const auto t1 = lineAt(page, false, top, left + 10, right - 10, b.minShare, b.maxShare);
        const auto b1 = lineAt(page, false, bottom, left + 10, right - 10, b.minShare, b.maxShare);
        ASSERT_TRUE(l1 && r1 && t1 && b1);
        EXPECT_NEAR(*l1, left, 0.1);
        EXPECT_NEAR(*r1, right, 0.1);
        EXPECT_NEAR(*t1, top, 0.1);
        EXPECT_NEAR(*b1, bottom, 0.1);
        if (QString(b.name) == "solid") {
            EXPECT_NEAR(*l1, 50.0, 0.1);
            EXPECT_NEAR(*t1, 50.0, 0.1);
            EXPECT_NEAR(*r1, 150.0, 0.1);
            EXPECT_NEAR(*b1, 150.0, 0.1);
        }
    }

    const auto list = words(pdf);
    ASSERT_FALSE(list.empty()) << "pdftotext found no words in " << qPrintable(pdf);
    auto points = [&](double devicePixels) { return devicePixels / dpi * 72.0; };
    const double offX = printer.physicalOffsetX, offY = printer.physicalOffsetY;
    const double mm = 72.0 / 25.4;
    const auto width = find(list, "Width");
    const auto height = find(list, "Height");
    const auto left = find(list, "Left");
    const auto top = find(list, "Top");
    ASSERT_TRUE(width && height && left && top);
    EXPECT_NEAR(width->box.center().x(), points((l.solid.left + l.solid.right) / 2.0 + offX), mm);
    EXPECT_NEAR(width->box.center().y(), points(l.widthMarkerY + offY), mm);
    EXPECT_NEAR(height->box.center().x(), points(l.heightMarkerX + offX), mm);
    EXPECT_NEAR(height->box.center().y(), points((l.solid.top + l.solid.bottom) / 2.0 + offY), mm);
    EXPECT_NEAR(left->box.center().x(), points(l.dashed.left / 2.0 + offX), mm);
    EXPECT_NEAR(left->box.center().y(), points(l.leftMarkerY + offY), mm);
    EXPECT_NEAR(top->box.center().x(), points(l.topMarkerX + offX), mm);
    EXPECT_NEAR(top->box.center().y(), points(l.dashed.top / 2.0 + offY), mm);
    const auto desired = find(list, "Desired");
    ASSERT_TRUE(desired);
    EXPECT_NEAR(desired->box.left(), points(l.textAt.x() + offX), 0.5 * mm);
    // The top of a word's box is the font's, as the PDF's producer embedded it.
    EXPECT_NEAR(desired->box.top(), points(l.textAt.y() + offY), mm);
    EXPECT_TRUE(find(list, "Instructions:"));
}

class CalibrationOutput : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty()
            || QStandardPaths::findExecutable("pdftotext").isEmpty())
            GTEST_FAIL() << "pdftoppm and pdftotext (poppler-utils) are needed";
        dialog = std::make_unique<TFormCALIBPRN>();
    }
    void TearDown() override
    {
        dialog.reset();
        ProgramTest::TearDown();
    }

    // The page as the user makes it: the measurements typed, then "Print calibration page".
    void printTestPage(const QStringList& typed)
    {
        dialog->show();
        QLineEdit* edits[]
            = { dialog->EditWIDTH, dialog->EditHEIGHT, dialog->EditLEFT, dialog->EditTOP };
        for (int i = 0; i < 4; ++i)
            edits[i]->setText(typed[i]);
        dialog->ButtonPRINTCALIBPAGEClick();
        EXPECT_TRUE(prompt.boxes.empty()) << qPrintable(prompt.texts().join(" | "));
        dialog->hide();
    }

    // Keeps a copy of a PDF where VINTOR_SCREENSHOT_DIR asks for the pictures of a run.
    static void keep(const QString& pdf, const QString& name)
    {
        const QString dir = qEnvironmentVariable("VINTOR_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            QFile::remove(dir + "/" + name);
            QFile::copy(pdf, dir + "/" + name);
        }
    }

    std::unique_ptr<TFormCALIBPRN> dialog;
};

// The printer of these tests: a PDF file through the spool, under a printer's name, so that the
// calibration stored for that name applies as it does for a queue.
CalibrationPrinter filePrinter(const QString& name, const QString& path, PrinterDescription* used)
{
    CalibrationPrinter p;
    p.name = [name] { return name; };
    p.isPrinting = [] { return false; };
    p.printPage = [name, path, used](const auto& draw) {
        const PrintTarget target = fileTarget(path, 210000, 297000, QPageLayout::Portrait);
        return printPages(target, 1, [&](const PrinterDescription& d, qint32) {
            PrinterDescription named = d;
            named.name = name;
            *used = named;
            draw(named);
            return QString();
        }) == PrintOutcome::Printed;
    };
    return p;
}

TEST_F(CalibrationOutput, TestPageInAPdfFile)
{
    const QString pdf = tempPath("calibration.pdf");
    PrinterDescription used;
    dialog->printer = filePrinter("Office", pdf, &used);
    printTestPage({ "101", "99", "51", "48" });
    ASSERT_TRUE(QFile::exists(pdf));
    keep(pdf, "calibration_page.pdf");
    checkTestPage(pdf, temp.path(), used, { -1000, 2000, 100.0 / 101.0, 100.0 / 99.0 });
}

// A job of one label whose text starts at the paper's top-left corner region, printed through
// SETUPPRINTERPAGE and the renderer, as the print command draws each page.
class CalibratedJob {
public:
    CalibratedJob(const QString& dataPath)
    {
        QFile f(dataPath);
        f.open(QIODevice::WriteOnly);
        f.write("CALIBRATIONPROBE\r\n");
        f.close();
        job.MAKENEWTEMPLATE(210000, 297000);
        TTEMPLATE& t = job.TEMPLATE();
        t.NUMACROSS = 1;
        t.NUMDOWN = 1;
        t.MULEFT = 40000;
        t.MUTOP = 60000;
        t.MULABELWIDTH = 100000;
        t.MULABELHEIGHT = 40000;
        TJOBINFO& format = job.JOBINFO();
        format.MUBORDERLEFT = format.MUBORDERTOP = 0;
        format.TEXTALIGNHORIZ = format.TEXTALIGNVERT = format.TEXTJUSTIFY = 0;
        format.SHOWBORDER = false;
        format.ShowPic = false;
        job.DATAINFO().FULLFILENAME = dataPath;
        job.DATAINFO().LOADDATA();
    }
    // Prints the page to the target, under the name given (the target's own when empty).
    bool print(const PrintTarget& target, const QString& name)
    {
        const PrintOutcome outcome
            = printPages(target, 1, [&](const PrinterDescription& d, qint32) {
                  PrinterDescription named = d;
                  if (!name.isEmpty())
                      named.name = name;
                  TDRAWCONTEXT c;
                  if (!SETUPPRINTERPAGE(c, named, 210000, 297000))
                      return QString("no printer page");
                  c.SHOWLABELS = true;
                  job.PRINT(c);
                  return c.errorText;
              });
        return outcome == PrintOutcome::Printed;
    }
    TJOB job;
};

std::optional<QRectF> probe(const QString& pdf)
{
    const auto w = find(words(pdf), "CALIBRATIONPROBE");
    return w ? std::optional<QRectF>(w->box) : std::nullopt;
}

// After OK with a shift of +1 mm across (left measured at 49 mm) and a scale of 100/101 (width
// measured at 101 mm), a job's text lands at (x + 1 mm) x 100/101 where it printed at x before;
// down, nothing changes.
TEST_F(CalibrationOutput, CalibrationMovesAPrintedJobByTheExpectedAmount)
{
    const QString name = "Office";
    CalibratedJob probeJob(tempPath("probe.txt"));
    const QString before = tempPath("before.pdf");
    const QString after = tempPath("after.pdf");
    ASSERT_TRUE(probeJob.print(fileTarget(before, 210000, 297000, QPageLayout::Portrait), name));

    PrinterDescription used;
    dialog->printer = filePrinter(name, tempPath("unused.pdf"), &used);
    ScopedModalRun run(scripted([&] {
        dialog->EditLEFT->setText("49");
        dialog->EditWIDTH->setText("101");
        dialog->OKBtn->click();
    }));
    ASSERT_TRUE(runCalibratePrinter(*dialog));
    ASSERT_TRUE(probeJob.print(fileTarget(after, 210000, 297000, QPageLayout::Portrait), name));

    const auto a = probe(before);
    const auto b = probe(after);
    ASSERT_TRUE(a && b);
    const double mm = 72.0 / 25.4;
    EXPECT_NEAR(a->left(), 40 * mm, 0.5 * mm);
    EXPECT_NEAR(b->left(), (a->left() + 1 * mm) * 100.0 / 101.0, 0.1 * mm);
    EXPECT_NEAR(b->top(), a->top(), 0.1 * mm);
    // Fonts are not calibrated: the word is as high as before.
    EXPECT_NEAR(b->height(), a->height(), 0.1 * mm);
}

// The private cups-pdf queue: tests/app/realqueue runs these with CUPS_SERVER, VINTOR_TEST_QUEUE
// and VINTOR_TEST_QUEUE_OUT set; elsewhere they are skipped.
class CalibrationQueue : public CalibrationOutput {
protected:
    void SetUp() override
    {
        queue = qEnvironmentVariable("VINTOR_TEST_QUEUE");
        out = qEnvironmentVariable("VINTOR_TEST_QUEUE_OUT");
        const QString server = qEnvironmentVariable("CUPS_SERVER");
        if (queue.isEmpty() || out.isEmpty() || server.isEmpty())
            GTEST_SKIP() << "no private CUPS queue (run through tests/app/realqueue)";
        CalibrationOutput::SetUp();
        usePrintSystem(server);
        setCurrentPrinterName(queue);
    }
    void TearDown() override
    {
        setCurrentPrinterName(QString());
        CalibrationOutput::TearDown();
    }

    // The PDF that cups-pdf writes for the next job: waits until a new file is there and the
    // queue is empty.
    QString nextOutput(const QStringList& before)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
            const QStringList now = QDir(out).entryList({ "*.pdf" }, QDir::Files, QDir::Time);
            for (const QString& f : now)
                if (!before.contains(f)) {
                    QProcess lpstat;
                    lpstat.start("lpstat", { "-o", queue });
                    lpstat.waitForFinished(10000);
                    if (lpstat.readAllStandardOutput().trimmed().isEmpty()) {
                        QThread::msleep(300); // cups-pdf closes the file as the job ends
                        return out + "/" + f;
                    }
                }
            QThread::msleep(100);
        }
        return {};
    }
    QStringList outputs() const { return QDir(out).entryList({ "*.pdf" }, QDir::Files); }

    QString queue, out;
};

TEST_F(CalibrationQueue, TestPageThroughTheQueue)
{
    const QStringList before = outputs();
    PrinterDescription used;
    const CalibrationPrinter real = dialog->printer;
    // The program's own printer, watched for the description that the page was drawn for.
    dialog->printer.printPage = [&](const auto& draw) {
        return real.printPage([&](const PrinterDescription& d) {
            used = d;
            draw(d);
        });
    };
    printTestPage({ "101", "99", "51", "48" });
    EXPECT_EQ(used.name, queue);
    const QString pdf = nextOutput(before);
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file into " << qPrintable(out);
    keep(pdf, "calibration_page_queue.pdf");
    checkTestPage(pdf, temp.path(), used, { -1000, 2000, 100.0 / 101.0, 100.0 / 99.0 });
}

TEST_F(CalibrationQueue, CalibrationMovesAJobPrintedOnTheQueue)
{
    CalibratedJob probeJob(tempPath("probe.txt"));
    const PrintTarget target = printerTarget(queue, 210000, 297000, QPageLayout::Portrait);
    QStringList before = outputs();
    ASSERT_TRUE(probeJob.print(target, QString()));
    const QString first = nextOutput(before);
    ASSERT_FALSE(first.isEmpty());

    ScopedModalRun run(scripted([&] {
        dialog->EditLEFT->setText("49");
        dialog->EditWIDTH->setText("101");
        dialog->OKBtn->click();
    }));
    ASSERT_TRUE(runCalibratePrinter(*dialog));
    EXPECT_EQ(readRegString(RegKeys::printer(queue), RegKeys::LeftShift, {}), "1000");
    before = outputs();
    ASSERT_TRUE(probeJob.print(target, QString()));
    const QString second = nextOutput(before);
    ASSERT_FALSE(second.isEmpty());

    const auto a = probe(first);
    const auto b = probe(second);
    ASSERT_TRUE(a && b);
    const double mm = 72.0 / 25.4;
    EXPECT_NEAR(b->left(), (a->left() + 1 * mm) * 100.0 / 101.0, 0.1 * mm);
    EXPECT_NEAR(b->top(), a->top(), 0.1 * mm);
}
}
