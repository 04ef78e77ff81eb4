// Renders every page of a job into a PDF file at 600 dots per inch, through the same drawing
// context and canvas that printing uses, and reports pages, seconds and peak memory. In the same
// run it times the limit: the same strings at the same positions in the same fonts drawn into the
// same kind of PDF device with none of the renderer's logic (no measuring, fitting or clipping).
//
//   vintor_bench_render generate N FOLDER
//       writes FOLDER/addresses-N.txt (the label data file), FOLDER/addresses-N.VNJ (a job file of
//       the comparison's sheet and format over that data file), FOLDER/addresses-N.VNT (the
//       sheet as a template file), FOLDER/addresses-N.csv and
//       FOLDER/addresses-N.glabels (the same addresses and sheet for gLabels)
//   vintor_bench_render render [--job FILE.VNJ] [--template FILE.VNT] [--sheet NUMBERS]
//                              [--data FILE] [--out FILE.pdf] [--no-limit]
//       A job file brings its sheet, format, data file, start label and repeat count; --data
//       replaces its data file. Otherwise the sheet comes from the template file or from NUMBERS
//       (paper width, paper height, across, down, left, top, label width, label height,
//       horizontal gap, vertical gap, all micrometres but the counts, comma separated), else it is
//       US-Letter, 3 across and 10 down, 2.625 x 1 inch labels; the format is the comparison's
//       and --data is needed.

#include "canvas.h"
#include "drawcontext.h"
#include "job.h"
#include "paintercanvas.h"
#include "programvalues.h"
#include "settingsstore.h"
#include "units.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Sums wall-clock and CPU time over many start-stop spans.
struct Stopwatch {
    double wall = 0, cpu = 0;
    QElapsedTimer timer;
    double cpuStart = 0;
    void start()
    {
        timer.start();
        cpuStart = threadCpuSeconds();
    }
    void stop()
    {
        cpu += threadCpuSeconds() - cpuStart;
        wall += timer.nsecsElapsed() / 1e9;
    }
};

long peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Deterministic addresses of four lines; some lines are long enough to make the text shrink.
struct Address {
    QString name, street, city, country;
};

Address makeAddress(quint32 n)
{
    static const char* first[] = { "Ada", "Bertram", "Clementine", "Dorothea", "Emil", "Frederica",
        "Gustav", "Hildegard", "Ignatius", "Josephine", "Konstantin", "Leopoldine" };
    static const char* last[] = { "Smith", "Okonkwo-Bradshaw", "Lee", "Van der Westhuizen",
        "Nakamura", "Fitzgerald", "Kowalczyk", "Moreau", "Oyelaran", "Papadopoulos" };
    static const char* streets[] = { "Main Street", "Elm Avenue", "Old Harbour Road",
        "Chestnut Grove", "Lower Kingsbridge Crescent", "Mill Lane", "Sunnyside Boulevard" };
    static const char* cities[] = { "Springfield", "Bexleyheath", "Northampton", "Oakridge",
        "Llanfairfechan", "Port Elizabeth", "Saint Petersburg" };
    static const char* countries[] = { "USA", "UNITED KINGDOM", "CANADA", "SOUTH AFRICA" };
    quint32 h = n * 2654435761u + 12345u;
    auto pick = [&h](quint32 count) {
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return h % count;
    };
    Address a;
    a.name = QString("%1 %2").arg(first[pick(12)], last[pick(10)]);
    a.street = QString("%1 %2").arg(1 + pick(9999)).arg(streets[pick(7)]);
    a.city = QString("%1 %2").arg(cities[pick(7)]).arg(10000 + pick(89999));
    a.country = countries[pick(4)];
    return a;
}

bool writeText(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(text.toUtf8()) >= 0;
}

// The sheet of the comparison: US-Letter, 3 x 10 labels of 2.625 x 1 inch, left margin 0.1875
// inch, top margin 0.5 inch, horizontal pitch 2.75 inch.
struct Sheet {
    Micrometre paperWidth = 215900, paperHeight = 279400;
    qint32 across = 3, down = 10;
    Micrometre left = FNINCHESTOMU(0.1875), top = FNINCHESTOMU(0.5);
    Micrometre labelWidth = FNINCHESTOMU(2.625), labelHeight = FNINCHESTOMU(1.0);
    Micrometre hGap = FNINCHESTOMU(0.125), vGap = 0;
};

// The text inset of the comparison: one sixteenth of an inch on every side, as gLabels' text
// object is placed.
const Micrometre textInset = FNINCHESTOMU(0.0625);

// The format of the comparison: the default label font ("COURIER NEW" 12 points bold, drawn with
// Liberation Mono), text at the top left, shrunk to fit, no border and no picture.
void comparisonFormat(TJOBINFO& f)
{
    f.MUBORDERLEFT = f.MUBORDERTOP = f.MUBORDERRIGHT = f.MUBORDERBOTTOM = textInset;
    f.TEXTALIGNHORIZ = 0;
    f.TEXTALIGNVERT = 0;
    f.TEXTJUSTIFY = 0;
    f.TEXTSHRINKTOFIT = true;
    f.SHOWBORDER = false;
    f.ShowPic = false;
    f.FONT = defaultLabelFont();
}

void applySheet(TJOB& job, const Sheet& sheet)
{
    job.MAKENEWTEMPLATE(sheet.paperWidth, sheet.paperHeight);
    TTEMPLATE& t = job.TEMPLATE();
    t.NUMACROSS = sheet.across;
    t.NUMDOWN = sheet.down;
    t.MULEFT = sheet.left;
    t.MUTOP = sheet.top;
    t.MULABELWIDTH = sheet.labelWidth;
    t.MULABELHEIGHT = sheet.labelHeight;
    t.MUHGAP = sheet.hGap;
    t.MUVGAP = sheet.vGap;
}

bool loadData(TJOB& job, const QString& dataFile)
{
    TDATAINFO& d = job.DATAINFO();
    if (!dataFile.isEmpty())
        d.FULLFILENAME = QFileInfo(dataFile).absoluteFilePath();
    if (!d.LOADDATA()) {
        std::fprintf(stderr, "cannot read the data file %s %s\n", qPrintable(d.FULLFILENAME),
            qPrintable(d.loadError()));
        return false;
    }
    return true;
}

int generate(quint32 count, const QString& folder)
{
    const QString base = folder + QString("/addresses-%1").arg(count);
    QString data, csv = "name,street,city,country\n";
    for (quint32 n = 0; n < count; ++n) {
        const Address a = makeAddress(n);
        data += a.name + "\r\n" + a.street + "\r\n" + a.city + "\r\n" + a.country + "\r\n\r\n";
        csv += a.name + ',' + a.street + ',' + a.city + ',' + a.country + '\n';
    }
    const QString glabels = QString(R"(<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="Bench" part="3x10" size="US-Letter" description="Address labels">
    <Meta category="label"/>
    <Label-rectangle id="0" width="2.625in" height="1in" round="0in" x_waste="0in" y_waste="0in">
      <Markup-margin size="0.0625in"/>
      <Layout nx="3" ny="10" x0="0.1875in" y0="0.5in" dx="2.75in" dy="1in"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
    <Object-text x="0.0625in" y="0.0625in" w="2.5in" h="0.875in" justify="Left" valign="Top" auto_shrink="True" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0">
      <Span font_family="Liberation Mono" font_size="12" font_weight="bold" font_italic="False" color="0x000000ff" line_spacing="1"><Field name="name"/><NL/><Field name="street"/><NL/><Field name="city"/><NL/><Field name="country"/></Span>
    </Object-text>
  </Objects>
  <Merge type="Text/Comma/Line1Keys" src="%1"/>
</Glabels-document>
)")
                                .arg(QFileInfo(base + ".csv").fileName());
    if (!writeText(base + ".txt", data) || !writeText(base + ".csv", csv)
        || !writeText(base + ".glabels", glabels)) {
        std::fprintf(stderr, "cannot write %s.*\n", qPrintable(base));
        return 1;
    }
    TJOB job;
    applySheet(job, Sheet());
    comparisonFormat(job.JOBINFO());
    job.DATAINFO().FULLFILENAME = QFileInfo(base + ".txt").absoluteFilePath();
    job.DATAINFO().STARTLABNUM = 1;
    job.DATAINFO().RepeatLabelNum = 1;
    if (!job.SAVETOFILE(base + ".VNJ") || !job.SAVETEMPLATETOFILE(base + ".VNT")) {
        std::fprintf(stderr, "cannot write %s.VNJ or .VNT\n", qPrintable(base));
        return 1;
    }
    std::printf("%s.txt, .VNJ, .VNT, .csv, .glabels: %u records\n", qPrintable(base), count);
    return 0;
}

bool parseSheet(const QString& text, Sheet& s)
{
    const QStringList parts = text.split(',');
    if (parts.size() != 10)
        return false;
    qint32 v[10];
    for (int i = 0; i < 10; ++i)
        if (!textToInt32(parts[i], v[i]))
            return false;
    s = { v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9] };
    return true;
}

// One text as the renderer drew it: the limit loop replays these.
struct DrawnText {
    CanvasFont font;
    QPoint at;
    QString text;
};

// Keeps the texts that the renderer draws, and nothing else.
class TextCollector : public Canvas {
public:
    explicit TextCollector(Canvas& measure)
        : m_measure(measure)
    {
    }
    void setFont(const CanvasFont& font) override
    {
        Canvas::setFont(font);
        m_measure.setFont(font);
    }
    qint32 textWidth(const QString& text) override { return m_measure.textWidth(text); }
    qint32 textHeight(const QString& text) override { return m_measure.textHeight(text); }
    void textRect(const PixelRect&, qint32 x, qint32 y, const QString& text) override
    {
        texts.push_back({ font(), QPoint(x, y), text });
    }
    void line(QPoint, QPoint) override { }
    void polyline(const QList<QPoint>&) override { }
    void polygon(const QList<QPoint>&) override { }
    void stretchDraw(const PixelRect&, const QImage&, const PixelRect&) override { }
    std::vector<DrawnText> texts;

private:
    Canvas& m_measure;
};

std::unique_ptr<QPdfWriter> openPdf(const QString& path, const TTEMPLATE& sheet)
{
    auto pdf = std::make_unique<QPdfWriter>(path);
    pdf->setResolution(600);
    pdf->setPageSize(QPageSize(
        QSizeF(sheet.PAPERMUWIDTH / 1000.0, sheet.PAPERMUHEIGHT / 1000.0), QPageSize::Millimeter));
    pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf->setCreator("vintor_bench_render");
    return pdf;
}

int render(const QStringList& args)
{
    QString dataFile, jobFile, templateFile, out = "render-bench.pdf";
    Sheet sheet;
    bool limit = true;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--data" && i + 1 < args.size())
            dataFile = args[++i];
        else if (a == "--job" && i + 1 < args.size())
            jobFile = args[++i];
        else if (a == "--template" && i + 1 < args.size())
            templateFile = args[++i];
        else if (a == "--sheet" && i + 1 < args.size()) {
            if (!parseSheet(args[++i], sheet)) {
                std::fprintf(stderr, "--sheet needs ten comma-separated whole numbers\n");
                return 2;
            }
        } else if (a == "--out" && i + 1 < args.size())
            out = args[++i];
        else if (a == "--no-limit")
            limit = false;
        else {
            std::fprintf(stderr, "unknown argument %s\n", qPrintable(a));
            return 2;
        }
    }
    if (dataFile.isEmpty() && jobFile.isEmpty()) {
        std::fprintf(stderr, "--data FILE or --job FILE is needed\n");
        return 2;
    }

    QElapsedTimer timer;
    timer.start();
    TJOB job;
    if (!jobFile.isEmpty()) {
        if (!job.LOADFROMFILE(jobFile)) {
            std::fprintf(stderr, "cannot read the job file %s\n", qPrintable(jobFile));
            return 1;
        }
    } else {
        applySheet(job, sheet);
        if (!templateFile.isEmpty() && !job.LOADTEMPLATEFROMFILE(templateFile)) {
            std::fprintf(stderr, "cannot read the template file %s\n", qPrintable(templateFile));
            return 1;
        }
        comparisonFormat(job.JOBINFO());
    }
    if (!loadData(job, dataFile))
        return 1;
    const TTEMPLATE& paper = job.TEMPLATE();
    const qint64 loadMs = timer.elapsed();
    const qint32 pages = job.PAGECOUNT();

    // Both are timed page by page in turns, so that whatever else the machine does weighs on
    // both alike. The renderer draws through the printer's context and canvas; the limit replays
    // the texts that the renderer drew (collected on a measuring canvas, not timed) with a bare
    // QPainter into a PDF device of its own.
    const QString limitOut
        = QFileInfo(out).path() + "/" + QFileInfo(out).completeBaseName() + "-limit.pdf";
    auto pdf = openPdf(out, paper);
    QPainter painter(pdf.get());
    PainterCanvas canvas(painter, 600);
    TDRAWCONTEXT context;
    if (!SETUPPRINTERPAGE(context, { QStringLiteral("PDF"), 600, 600, 0, 0, &canvas },
            paper.PAPERMUWIDTH, paper.PAPERMUHEIGHT)) {
        std::fprintf(stderr, "the sheet has no paper size\n");
        return 1;
    }
    context.SHOWLABELS = true;
    context.SHOWTEMPLATE = false;
    context.STARTINDEX = job.DATAINFO().STARTLABNUM - 1;
    context.REPEATCOUNT = job.DATAINFO().RepeatLabelNum;

    std::unique_ptr<QPdfWriter> limitPdf;
    std::unique_ptr<QPainter> limitPainter;
    QBuffer scratch;
    std::unique_ptr<QPdfWriter> scratchPdf;
    std::unique_ptr<QPainter> measurePainter;
    std::unique_ptr<PainterCanvas> measure;
    std::unique_ptr<TextCollector> collector;
    TDRAWCONTEXT collect = context;
    if (limit) {
        limitPdf = openPdf(limitOut, paper);
        limitPainter = std::make_unique<QPainter>(limitPdf.get());
        scratch.open(QIODevice::WriteOnly);
        scratchPdf = std::make_unique<QPdfWriter>(&scratch);
        scratchPdf->setResolution(600);
        measurePainter = std::make_unique<QPainter>(scratchPdf.get());
        measure = std::make_unique<PainterCanvas>(*measurePainter, 600);
        collector = std::make_unique<TextCollector>(*measure);
        collect.CANVAS = collector.get();
    }

    // One untimed page first on throw-away devices: the font database and the font files load
    // once per process, and whichever side came first would pay for both.
    if (pages > 0) {
        QBuffer warmBuffer;
        warmBuffer.open(QIODevice::WriteOnly);
        QPdfWriter warmPdf(&warmBuffer);
        warmPdf.setResolution(600);
        QPainter warmPainter(&warmPdf);
        PainterCanvas warmCanvas(warmPainter, 600);
        TDRAWCONTEXT warm = context;
        warm.CANVAS = &warmCanvas;
        job.PRINT(warm);
        warmPainter.setFont(PainterCanvas::toQFont(warmCanvas.font(), 600));
        warmPainter.drawText(QPoint(100, 100), QStringLiteral("warm"));
    }

    // Wall-clock and CPU seconds of each side; the CPU time of this thread is what a busy
    // machine disturbs least.
    Stopwatch renderTime, limitTime;
    CanvasFont current;
    current.size = -1;
    int ascent = 0;
    // The renderer's CPU time over the first and the last tenth of the pages: a cost per page that
    // grew with the document would show here.
    const qint32 tenth = std::max(1, pages / 10);
    double firstTenth = 0, lastTenth = 0;
    for (qint32 p = 0; p < pages; ++p) {
        if (p == tenth)
            firstTenth = renderTime.cpu;
        if (p == pages - tenth)
            lastTenth = renderTime.cpu;
        renderTime.start();
        if (p > 0)
            pdf->newPage();
        context.PAGEINDEX = p;
        job.PRINT(context);
        renderTime.stop();
        if (!context.errorText.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(context.errorText));
            return 1;
        }
        if (!limit)
            continue;
        collector->texts.clear();
        collect.PAGEINDEX = p;
        job.PRINT(collect);
        limitTime.start();
        if (p > 0)
            limitPdf->newPage();
        for (const DrawnText& d : collector->texts) {
            if (!(d.font == current)) {
                current = d.font;
                const QFont f = PainterCanvas::toQFont(d.font, 600);
                limitPainter->setFont(f);
                limitPainter->setPen(storedColorToQColor(d.font.color));
                ascent = QFontMetrics(f, limitPdf.get()).ascent();
            }
            limitPainter->drawText(QPoint(d.at.x(), d.at.y() + ascent), d.text);
        }
        limitTime.stop();
    }
    lastTenth = renderTime.cpu - lastTenth;
    renderTime.start();
    painter.end();
    renderTime.stop();
    if (limit) {
        limitTime.start();
        limitPainter->end();
        limitTime.stop();
    }
    std::printf("records %d  pages %d  load %.3f s  render %.3f s wall %.3f s cpu  (%.1f pages/s "
                "wall)  peak %ld MB\n",
        int(job.DATAINFO().recordCount()), pages, loadMs / 1000.0, renderTime.wall, renderTime.cpu,
        pages / renderTime.wall, peakMegabytes());
    std::printf("renderer cpu per page: first tenth %.2f ms, last tenth %.2f ms\n",
        firstTenth * 1000 / tenth, lastTenth * 1000 / tenth);
    if (limit)
        std::printf("limit %.3f s wall %.3f s cpu  renderer/limit %.2f wall %.2f cpu\n",
            limitTime.wall, limitTime.cpu, renderTime.wall / limitTime.wall,
            renderTime.cpu / limitTime.cpu);
    return 0;
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The benchmark never touches the user's settings: no calibration is stored in memory.
    setSettingsStore(std::make_unique<MemorySettingsStore>());
    setStartupValues(QStringLiteral("Vintor"));
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == "generate") {
        bool ok = false;
        const uint count = args[1].toUInt(&ok);
        if (!ok || count == 0 || count > 10000000) {
            std::fprintf(stderr, "generate N FOLDER: N from 1 to 10000000\n");
            return 2;
        }
        return generate(count, args[2]);
    }
    if (!args.isEmpty() && args[0] == "render")
        return render(args.mid(1));
    std::fprintf(stderr,
        "usage: vintor_bench_render generate N FOLDER\n"
        "       vintor_bench_render render [--job FILE.VNJ] [--template FILE.VNT]"
        " [--sheet NUMBERS] [--data FILE]"
        " [--out FILE.pdf] [--no-limit]\n");
    return 2;
}
