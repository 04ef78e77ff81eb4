// libFuzzer target: every input is read as the converter's option file. Reading must end, never
// crash, and give a delimiter that is not the quotation mark.

#include "fuzzsupport.h"
#include "optionfile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const FieldsmithOptions options = parseOptionFile(bytes);
    fuzzCheck(options.delimiter != u'"', "no quotation mark as delimiter");
    fuzzCheck(options.headerToAdd.size() <= bytes.size(), "no header beyond the file's text");
    return 0;
}
