// libFuzzer target: every input is read as binary records turned into their text form, and its
// lines as a text form turned into a record. Both end in a result or a StreamError, never in a
// crash or a hang; a record made from text gives that text back in the form the writer uses.

#include "component.h"
#include "fuzzsupport.h"
#include "record.h"
#include "recordtext.h"

#include <cstdint>

namespace {

// Ends the run when the texts differ, showing the first lines that do.
void checkSame(const QStringList& got, const QStringList& wanted, const char* what)
{
    if (got == wanted)
        return;
    for (qsizetype i = 0; i < std::max(got.size(), wanted.size()); ++i) {
        const QString a = got.value(i, QStringLiteral("<none>"));
        const QString b = wanted.value(i, QStringLiteral("<none>"));
        if (a != b) {
            std::fprintf(stderr, "line %lld: \"%s\" instead of \"%s\"\n", (long long)i,
                qPrintable(a), qPrintable(b));
            break;
        }
    }
    fuzzCheck(false, what);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    qsizetype position = 0;
    try {
        for (int records = 0; records < 16 && position < bytes.size(); ++records) {
            const qsizetype before = position;
            const QStringList lines = recordToText(bytes, position);
            fuzzCheck(position > before && position <= bytes.size(), "a record moves on");
            const QByteArray record = textToRecord(lines);
            qsizetype again = 0;
            checkSame(recordToText(record, again), lines, "the text form reads back");
        }
    } catch (const StreamError&) {
    }
    try {
        const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
        const QByteArray record = textToRecord(lines);
        qsizetype at = 0;
        const QStringList text = recordToText(record, at);
        fuzzCheck(at == record.size(), "one record read whole");
        qsizetype again = 0;
        checkSame(recordToText(textToRecord(text), again), text, "the written text reads back");
    } catch (const StreamError&) {
    }
    // The comma text of the settings, as the font text uses it.
    const QStringList parts = splitCommaText(QString::fromUtf8(bytes));
    fuzzCheck(splitCommaText(joinCommaText(parts)) == parts, "comma text reads back");
    return 0;
}
