// libFuzzer target: every input, as UTF-8 and as Latin-1 text, is read as a font text of the
// settings. A damaged text leaves the font unchanged; a font that reads writes a text that reads
// back to the same font and the same text.

#include "fontwrapper.h"
#include "fuzzsupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& text : { QString::fromUtf8(bytes), QString::fromLatin1(bytes) }) {
        TFont font = defaultLabelFont();
        const TFont before = font;
        if (!TEXTTOFONT(text, font)) {
            fuzzCheck(font == before, "a damaged text leaves the font");
            continue;
        }
        const QString written = FONTTOTEXT(font);
        TFont again;
        fuzzCheck(TEXTTOFONT(written, again), "a written font text reads");
        fuzzCheck(again == font, "the font reads back");
        fuzzCheck(FONTTOTEXT(again) == written, "the text reads back");
    }
    return 0;
}
