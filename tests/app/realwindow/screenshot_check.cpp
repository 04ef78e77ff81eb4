// Checks a screenshot of the running labelling program: the sheet preview must show label
// outlines with text inside them. The sheet is found as the large white area of the screen; the
// label boxes follow from the template's geometry at the screen's pixels per inch.
//
// screenshot_check <png> <pixels per inch> <left> <top> <label width> <label height> <hgap> <vgap>
//                  <across> <down>            (lengths in micrometres)

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>

namespace {
bool white(QRgb p) { return qRed(p) > 250 && qGreen(p) > 250 && qBlue(p) > 250; }
bool dark(QRgb p) { return qRed(p) + qGreen(p) + qBlue(p) < 3 * 110; }
constexpr int minPaperRun = 300;
}

int main(int argc, char** argv)
{
    if (argc != 11) {
        std::fprintf(stderr,
            "usage: screenshot_check <png> <ppi> <left> <top> <w> <h> <hgap> "
            "<vgap> <across> <down>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QImage image
        = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const double scale = std::atof(argv[2]) / 25400.0;
    long geometry[8];
    for (int i = 0; i < 8; ++i)
        geometry[i] = std::atol(argv[3 + i]);
    const auto [muLeft, muTop, muWidth, muHeight, hgap, vgap, across, down] = geometry;

    // The paper: the first row holding a long run of white that stays white for some rows below
    // (a frame's highlight line is white too, but only one pixel high), and where that run starts
    // and ends.
    const auto whiteBelow = [&](int x, int y) {
        for (int dy = 0; dy < 10; ++dy)
            if (y + dy >= image.height() || !white(image.pixel(x, y + dy)))
                return false;
        return true;
    };
    int paperLeft = -1, paperTop = -1, paperRight = -1;
    for (int y = 0; y < image.height() && paperTop < 0; ++y) {
        int run = 0;
        for (int x = 0; x <= image.width(); ++x) {
            if (x < image.width() && white(image.pixel(x, y))) {
                ++run;
                continue;
            }
            const int start = x - run;
            if (run >= minPaperRun && whiteBelow(start + 1, y) && whiteBelow(x - 2, y)) {
                paperTop = y;
                paperLeft = start;
                paperRight = x;
                break;
            }
            run = 0;
        }
    }
    if (paperTop < 0) {
        std::fprintf(stderr, "no sheet found on the screen\n");
        return 1;
    }
    // The visible part ends where the paper's left margin stops being white.
    int paperBottom = paperTop;
    while (paperBottom < image.height() && white(image.pixel(paperLeft + 1, paperBottom)))
        ++paperBottom;
    std::printf(
        "sheet at (%d, %d), visible to (%d, %d)\n", paperLeft, paperTop, paperRight, paperBottom);

    int checked = 0, failed = 0;
    for (long r = 0; r < down; ++r) {
        for (long c = 0; c < across; ++c) {
            const int left = paperLeft + int((muLeft + c * (muWidth + hgap)) * scale + 0.5);
            const int top = paperTop + int((muTop + r * (muHeight + vgap)) * scale + 0.5);
            const int right
                = paperLeft + int((muLeft + c * (muWidth + hgap) + muWidth) * scale + 0.5);
            const int bottom
                = paperTop + int((muTop + r * (muHeight + vgap) + muHeight) * scale + 0.5);
            if (right + 2 >= paperRight || bottom + 2 >= paperBottom)
                continue;
            ++checked;
            // The outline: most of the top edge (within a pixel) is drawn.
            int drawn = 0;
            for (int x = left + 2; x < right - 2; ++x) {
                bool any = false;
                for (int y = top - 1; y <= top + 1; ++y)
                    any = any || !white(image.pixel(x, y));
                drawn += any;
            }
            const double outline = double(drawn) / double(right - left - 4);
            // The text: dark pixels well inside the box.
            int ink = 0;
            for (int y = top + 4; y < bottom - 4; ++y)
                for (int x = left + 4; x < right - 4; ++x)
                    ink += dark(image.pixel(x, y));
            const bool ok = outline >= 0.3 && ink >= 40;
            failed += !ok;
            std::printf(
                "label %ld,%ld at (%d, %d)-(%d, %d): outline %.0f%%, %d dark pixels inside %s\n", c,
                r, left, top, right, bottom, outline * 100.0, ink, ok ? "ok" : "MISSING");
        }
    }
    if (checked < 6) {
        std::fprintf(stderr, "only %d labels visible\n", checked);
        return 1;
    }
    std::printf("%d labels checked, %d without outline or text\n", checked, failed);
    return failed == 0 ? 0 : 1;
}
