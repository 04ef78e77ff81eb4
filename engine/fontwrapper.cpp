#include "fontwrapper.h"

#include "recordtext.h"

const PropertyTable& TFONTWRAPPER::properties() const
{
    static const PropertyTable table = { fontProperty<TFONTWRAPPER>("FONT", &TFONTWRAPPER::FONT) };
    return table;
}

QString FONTTOTEXT(const TFont& font)
{
    TFONTWRAPPER wrapper;
    wrapper.FONT = font;
    QByteArray record;
    writeComponent(record, wrapper);
    qsizetype position = 0;
    return joinCommaText(recordToText(record, position));
}

bool TEXTTOFONT(const QString& text, TFont& font)
{
    try {
        const QByteArray record = textToRecord(splitCommaText(text));
        // A fresh wrapper: attributes the text does not name keep a new font's values.
        TFONTWRAPPER wrapper;
        RecordReader reader(record);
        readComponent(reader, wrapper, [](const QString& path, const PropertyValue& value) {
            return path != QLatin1String("FONT.Height")
                || (std::get<qint32>(value) >= -maxFontHeight
                    && std::get<qint32>(value) <= maxFontHeight);
        });
        font = wrapper.FONT;
        return true;
    } catch (const std::exception&) {
        // StreamError for a damaged text; anything else must not escape either.
        return false;
    }
}
