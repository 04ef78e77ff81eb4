// libFuzzer target: every input is read as the instructions' rich text into a text document.
// Reading must end, never crash, and leave the document empty when the bytes are no rich text.

#include "fuzzsupport.h"
#include "rtfreader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The document lays text out in real fonts, which needs the application of the Gui module.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument document;
    if (!RtfReader::read(bytes, document))
        fuzzCheck(document.isEmpty(), "no rich text leaves the document empty");
    fuzzCheck(document.characterCount() <= 2 * qint64(size) + 2, "no text beyond the input's");
    return 0;
}
