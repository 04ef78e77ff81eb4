/*
 * Streams objects to and from records through each class's property table. writeComponent walks
 * the table in order and writes each property with its kind's writer, skipping default values, and
 * writeFont spreads a font over dotted attribute names. readComponent reads the header, sets every
 * real to 0, then hands each stored name to readProperty. That function finds the property by name
 * regardless of A to Z letter case, checks the value's tag before reading it, converts the value,
 * runs the caller's check and only then sets it. A StreamError from one property comes out again
 * with the class and property name in front.
 */
#include "component.h"

namespace {

enum class FontAttribute { Charset, Color, Height, Name, Pitch, Style };

struct FontAttributeName {
    const char* name;
    FontAttribute attribute;
};

// Font attribute names as the stream spells them; readFontAttribute looks a name up here, and the
// path it hands to the check uses this spelling, whatever case the stream used.
constexpr FontAttributeName fontAttributes[] = {
    { "Charset", FontAttribute::Charset },
    { "Color", FontAttribute::Color },
    { "Height", FontAttribute::Height },
    { "Name", FontAttribute::Name },
    { "Pitch", FontAttribute::Pitch },
    { "Style", FontAttribute::Style },
};

// readFontAttribute casts a position in this array to TFontPitch, so the order must follow that
// enum's values.
constexpr const char* pitchIdents[] = { "fpDefault", "fpVariable", "fpFixed" };
// Parallel to styleMembers: the same index names and reaches the same style flag.
constexpr const char* styleIdents[] = { "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut" };

// Stored names are matched without regard to the letter case of A to Z only, as the stream format
// has always done.
bool sameName(const QString& a, QLatin1String b)
{
    // Folding maps one character to one character, so texts of different lengths can never match.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        // Only a to z become A to Z, so "height" matches "Height" but other letters (é against É)
        // must match exactly.
        if (x >= u'a' && x <= u'z')
            x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z')
            y = char16_t(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

bool sameName(const QString& a, const QString& b)
{
    return sameName(a, QLatin1String(b.toLatin1()));
}

// An inner error of one property; readComponent wraps it with the class and property name.
[[noreturn]] void propertyError(const QString& message)
{
    throw StreamError(QStringLiteral("EReadError"), message);
}

[[noreturn]] void invalidValue() { propertyError(QStringLiteral("Invalid property value")); }

bool isIntegerTag(quint8 tag)
{
    return tag == RecordTag::Int8 || tag == RecordTag::Int16 || tag == RecordTag::Int32;
}

bool isTextTag(quint8 tag)
{
    return tag == RecordTag::String || tag == RecordTag::LString || tag == RecordTag::WString
        || tag == RecordTag::Utf8String;
}

// A value whose tag is not one the property's kind takes is invalid as such, whatever its payload
// holds; so the tag is checked before the payload is read.
void expectTag(RecordReader& in, bool accepted(quint8 tag))
{
    // The tag is only peeked; the payload stays unread when the tag is refused.
    if (!accepted(in.peekTag()))
        invalidValue();
}

constexpr bool TFontStyles::*styleMembers[] = { &TFontStyles::bold, &TFontStyles::italic,
    &TFontStyles::underline, &TFontStyles::strikeOut };

// Writes Charset, Color, Height, Name, Pitch and Style in that order. Charset and colour go out as
// an identifier when one is known for the value and as an integer otherwise. An empty name and the
// default pitch are left out, and the style set is always written, even when empty.
void writeFont(RecordWriter& w, const QString& name, const TFont& font)
{
    const QString prefix = name + u'.';
    const QString charset = charsetToIdent(font.charset);
    if (charset.isEmpty())
        w.writeInteger(prefix + QStringLiteral("Charset"), font.charset);
    else
        w.writeIdent(prefix + QStringLiteral("Charset"), charset);
    const QString color = colorToIdent(font.color);
    if (color.isEmpty())
        w.writeInteger(prefix + QStringLiteral("Color"), font.color);
    else
        w.writeIdent(prefix + QStringLiteral("Color"), color);
    w.writeInteger(prefix + QStringLiteral("Height"), font.height);
    if (!font.name.isEmpty())
        w.writeText(prefix + QStringLiteral("Name"), font.name);
    if (font.pitch != TFontPitch::Default)
        w.writeIdent(prefix + QStringLiteral("Pitch"),
            QLatin1String(pitchIdents[font.pitch == TFontPitch::Variable ? 1 : 2]));
    QStringList members;
    for (int i = 0; i < 4; ++i)
        if (font.style.*styleMembers[i])
            members << QLatin1String(styleIdents[i]);
    w.writeSet(prefix + QStringLiteral("Style"), members);
}

void checked(const ValueCheck& check, const QString& path, const PropertyValue& value)
{
    // With no check given every value passes.
    if (check && !check(path, value))
        invalidValue();
}

void readFontAttribute(RecordReader& in, TFont& font, const QString& fontName,
    const QString& attributeName, const ValueCheck& check)
{
    const FontAttributeName* attribute = nullptr;
    // The loop does not stop at a match, so the last matching entry wins.
    for (const FontAttributeName& a : fontAttributes)
        if (sameName(attributeName, QLatin1String(a.name)))
            attribute = &a;
    if (!attribute)
        propertyError(QStringLiteral("Property %1 does not exist").arg(attributeName));
    const QString path = fontName + u'.' + QLatin1String(attribute->name);

    switch (attribute->attribute) {
    case FontAttribute::Charset:
    case FontAttribute::Color:
        expectTag(in, [](quint8 t) { return isIntegerTag(t) || t == RecordTag::Ident; });
        break;
    case FontAttribute::Height:
        expectTag(in, isIntegerTag);
        break;
    case FontAttribute::Name:
        expectTag(in, isTextTag);
        break;
    case FontAttribute::Pitch:
        expectTag(in, [](quint8 t) { return t == RecordTag::Ident; });
        break;
    case FontAttribute::Style:
        expectTag(in, [](quint8 t) { return t == RecordTag::Set; });
        break;
    }
    // The tag check above has already refused a wrong kind, so the conversions below only see a
    // fitting tag or an error.
    const RecordValue v = in.readValue();
    switch (attribute->attribute) {
    case FontAttribute::Charset:
    case FontAttribute::Color: {
        qint32 value = v.integer;
        // An identifier replaces the integer through its table, for example a colour name; an
        // unknown identifier is invalid.
        if (v.tag == RecordTag::Ident) {
            const bool known = attribute->attribute == FontAttribute::Charset
                ? identToCharset(v.text, value)
                : identToColor(v.text, value);
            if (!known)
                invalidValue();
        } else if (!v.isInteger()) {
            invalidValue();
        }
        // The check runs before the assignment, so a refused value leaves the font as it was.
        checked(check, path, value);
        (attribute->attribute == FontAttribute::Charset ? font.charset : font.color) = value;
        break;
    }
    case FontAttribute::Height:
        if (!v.isInteger())
            invalidValue();
        checked(check, path, v.integer);
        font.height = v.integer;
        break;
    case FontAttribute::Name:
        if (!v.isText())
            invalidValue();
        checked(check, path, v.text);
        // The writer leaves an empty text out, so an empty name stands for no name: the font
        // keeps its own, as it would when the text is written and read again.
        if (!v.text.isEmpty())
            font.name = v.text;
        break;
    case FontAttribute::Pitch: {
        if (v.tag != RecordTag::Ident)
            invalidValue();
        // Stays -1 when no pitch identifier matches, which makes the value invalid.
        int index = -1;
        for (int i = 0; i < 3; ++i)
            if (sameName(v.text, QLatin1String(pitchIdents[i])))
                index = i;
        if (index < 0)
            invalidValue();
        font.pitch = static_cast<TFontPitch>(index);
        break;
    }
    case FontAttribute::Style: {
        if (v.tag != RecordTag::Set)
            invalidValue();
        // The stored set replaces the whole style instead of adding to it; members that name no
        // style flag are skipped.
        TFontStyles style;
        for (const QString& member : v.members)
            for (int i = 0; i < 4; ++i)
                if (sameName(member, QLatin1String(styleIdents[i])))
                    style.*styleMembers[i] = true;
        font.style = style;
        break;
    }
    }
}

void readProperty(
    RecordReader& in, TBASECONTROL& object, const QString& name, const ValueCheck& check)
{
    // "FONT.Name" splits into two steps; a name without dots is one step.
    const QStringList steps = name.split(u'.');
    const PropertyInfo* property = nullptr;
    for (const PropertyInfo& p : object.properties())
        if (sameName(steps.front(), p.name))
            property = &p;
    if (!property)
        propertyError(QStringLiteral("Property %1 does not exist").arg(steps.front()));

    if (steps.size() > 1) {
        // Only a font is an object that a path may go through, and its attributes are not.
        if (property->type != PropertyType::Font)
            propertyError(QStringLiteral("Invalid property path"));
        // Three or more steps are always an error; the message tells apart "FONT.Height.X"
        // (invalid path) from "FONT.Foo.X" (Foo does not exist).
        if (steps.size() > 2) {
            bool isAttribute = false;
            for (const FontAttributeName& a : fontAttributes)
                isAttribute = isAttribute || sameName(steps[1], QLatin1String(a.name));
            propertyError(isAttribute ? QStringLiteral("Invalid property path")
                                      : QStringLiteral("Property %1 does not exist").arg(steps[1]));
        }
        // The property's own spelling goes on into the attribute's path, not the stream's.
        readFontAttribute(in, property->font(object), property->name, steps[1], check);
        return;
    }

    switch (property->type) {
    case PropertyType::Integer:
        expectTag(in, isIntegerTag);
        break;
    case PropertyType::Boolean:
        expectTag(in, [](quint8 t) {
            return t == RecordTag::False || t == RecordTag::True || t == RecordTag::Ident;
        });
        break;
    case PropertyType::Real:
        expectTag(in, [](quint8 t) { return isIntegerTag(t) || t == RecordTag::Extended; });
        break;
    case PropertyType::Text:
        expectTag(in, isTextTag);
        break;
    // A font can only be read attribute by attribute, never as one value.
    case PropertyType::Font:
        invalidValue();
    }
    const RecordValue v = in.readValue();
    PropertyValue value;
    switch (property->type) {
    case PropertyType::Integer:
        if (!v.isInteger())
            invalidValue();
        value = v.integer;
        break;
    case PropertyType::Boolean:
        // Both Boolean tags and the identifiers False and True (in any A to Z case) are accepted.
        if (v.tag == RecordTag::False || v.tag == RecordTag::True)
            value = v.boolean;
        else if (v.tag == RecordTag::Ident && sameName(v.text, QLatin1String("False")))
            value = false;
        else if (v.tag == RecordTag::Ident && sameName(v.text, QLatin1String("True")))
            value = true;
        else
            invalidValue();
        break;
    case PropertyType::Real:
        if (v.tag == RecordTag::Extended)
            value = v.real;
        else if (v.isInteger())
            value = double(v.integer);
        else
            invalidValue();
        break;
    case PropertyType::Text:
        if (!v.isText())
            invalidValue();
        value = v.text;
        break;
    case PropertyType::Font:
        invalidValue();
    }
    // The check sees the table's spelling of the name, as ValueCheck expects.
    checked(check, property->name, value);
    property->set(object, value);
}

} // namespace

void writeComponent(QByteArray& out, const TBASECONTROL& object)
{
    RecordWriter w(out);
    w.beginRecord(object.className());
    for (const PropertyInfo& p : object.properties()) {
        switch (p.type) {
        case PropertyType::Integer: {
            const qint32 value = std::get<qint32>(p.get(object));
            // Left out only when a default is declared and equal; without one the integer is
            // always written.
            if (!(p.defaultInteger && *p.defaultInteger == value))
                w.writeInteger(p.name, value);
            break;
        }
        case PropertyType::Boolean:
            w.writeBoolean(p.name, std::get<bool>(p.get(object)));
            break;
        case PropertyType::Real: {
            const double value = std::get<double>(p.get(object));
            // Zero reals are left out; readComponent restores them by zeroing every real before it
            // reads.
            if (value != 0.0)
                w.writeReal(p.name, value);
            break;
        }
        case PropertyType::Text: {
            const QString value = std::get<QString>(p.get(object));
            if (!value.isEmpty())
                w.writeText(p.name, value);
            break;
        }
        case PropertyType::Font:
            // The accessor hands out the font for filling too; writing only reads it.
            writeFont(w, p.name, p.font(const_cast<TBASECONTROL&>(object)));
            break;
        }
    }
    w.endRecord();
}

void readComponent(RecordReader& in, TBASECONTROL& object, const ValueCheck& check)
{
    in.readHeader();
    // A real absent from the stream must come out as 0, not as whatever the object held before.
    for (const PropertyInfo& p : object.properties())
        if (p.type == PropertyType::Real)
            p.set(object, 0.0);
    QString name;
    // Each pass reads one name and its value; the loop ends at the record's end.
    while (in.nextProperty(name)) {
        try {
            readProperty(in, object, name, check);
        } catch (const StreamError& e) {
            throw StreamError(QStringLiteral("EReadError"),
                QStringLiteral("Error reading %1%2%3: %4")
                    .arg(object.className(), QStringLiteral("."), name, e.message));
        }
    }
    // Reading the end marker last makes sure the whole record was taken, so the reader's position
    // lies after this record.
    in.readEnd();
}
