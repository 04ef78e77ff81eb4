// libFuzzer target: every input is loaded as a label data file and every record is fetched, with
// the label count for several repeat counts. Loading and fetching must end, never crash, and agree
// with each other: every record in range gives at least its lines, every other number none.

#include "datainfo.h"
#include "fuzzsupport.h"
#include "programvalues.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzWorkplace workplace;
    globals().programFolder.clear();
    TDATAINFO info;
    info.FULLFILENAME = workplace.write(reinterpret_cast<const char*>(data), qint64(size));
    fuzzCheck(info.LOADDATA(), "an existing regular file loads");
    const qint64 records = info.recordCount();
    fuzzCheck(records >= 0 && records <= qint64(size), "no more records than bytes");
    for (qint32 repeat : { 1, 3, 1 << 30 }) {
        info.RepeatLabelNum = repeat;
        const qint32 count = info.LABELCOUNT();
        fuzzCheck(count >= 0 && qint64(count) <= std::max<qint64>(records * repeat, 0),
            "the label count");
    }
    qint64 lines = 0;
    for (qint64 n = 0; n < records; ++n) {
        QStringList list;
        fuzzCheck(info.GETLABEL(qint32(n), list), "every record in range");
        fuzzCheck(!list.isEmpty(), "a record has a line");
        lines += list.size();
    }
    fuzzCheck(lines <= info.lineCount(), "no more lines than the file has");
    for (qint32 n : { -1, qint32(std::min<qint64>(records, 0x7fffffff)), 0x7fffffff }) {
        QStringList list { QStringLiteral("kept") };
        if (n >= records || n < 0)
            fuzzCheck(!info.GETLABEL(n, list) && list.size() == 1, "out of range");
    }
    for (qint64 i = 0; i < info.lineCount() && i < 64; ++i)
        (void)info.line(i);
    return 0;
}
