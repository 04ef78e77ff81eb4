#pragma once

#include "font.h"
#include "record.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

// Objects stored as records. Each class gives a property table: the stored properties in stream
// order, with their type, default and accessors. The one writer and the one reader below stream
// every class through its table.

enum class PropertyType { Integer, Boolean, Real, Text, Font };

class TBASECONTROL;

using PropertyValue = std::variant<qint32, bool, double, QString>;

struct PropertyInfo {
    QString name; // as the class spells it: "MUBORDERLEFT", "ShowPic"
    PropertyType type;
    // Integers with a declared default are left out when equal to it.
    std::optional<qint32> defaultInteger;
    // Integer, Boolean, Real and Text properties.
    std::function<PropertyValue(const TBASECONTROL&)> get;
    std::function<void(TBASECONTROL&, const PropertyValue&)> set;
    // Font properties: the font to write and to fill attribute by attribute.
    std::function<TFont&(TBASECONTROL&)> font;
};

using PropertyTable = std::vector<PropertyInfo>;

// Common base of the stored classes.
class TBASECONTROL {
public:
    virtual ~TBASECONTROL() = default;
    virtual QString className() const = 0;
    virtual const PropertyTable& properties() const = 0;
};

// Table helpers over plain data members of a class T derived from TBASECONTROL.
template <class T>
PropertyInfo integerProperty(
    const QString& name, qint32 T::*member, std::optional<qint32> defaultValue = std::nullopt)
{
    return { name, PropertyType::Integer, defaultValue,
        [member](const TBASECONTROL& o) { return PropertyValue(static_cast<const T&>(o).*member); },
        [member](TBASECONTROL& o, const PropertyValue& v) {
            static_cast<T&>(o).*member = std::get<qint32>(v);
        },
        {} };
}
template <class T> PropertyInfo booleanProperty(const QString& name, bool T::*member)
{
    return { name, PropertyType::Boolean, std::nullopt,
        [member](const TBASECONTROL& o) { return PropertyValue(static_cast<const T&>(o).*member); },
        [member](TBASECONTROL& o, const PropertyValue& v) {
            static_cast<T&>(o).*member = std::get<bool>(v);
        },
        {} };
}
template <class T> PropertyInfo realProperty(const QString& name, double T::*member)
{
    return { name, PropertyType::Real, std::nullopt,
        [member](const TBASECONTROL& o) { return PropertyValue(static_cast<const T&>(o).*member); },
        [member](TBASECONTROL& o, const PropertyValue& v) {
            static_cast<T&>(o).*member = std::get<double>(v);
        },
        {} };
}
template <class T> PropertyInfo textProperty(const QString& name, QString T::*member)
{
    return { name, PropertyType::Text, std::nullopt,
        [member](const TBASECONTROL& o) { return PropertyValue(static_cast<const T&>(o).*member); },
        [member](TBASECONTROL& o, const PropertyValue& v) {
            static_cast<T&>(o).*member = std::get<QString>(v);
        },
        {} };
}
template <class T> PropertyInfo fontProperty(const QString& name, TFont T::*member)
{
    return { name, PropertyType::Font, std::nullopt, {}, {},
        [member](TBASECONTROL& o) -> TFont& { return static_cast<T&>(o).*member; } };
}

// Appends the object's record to out: integers always but at their declared default, Booleans
// always, reals but 0, texts but empty, a font as its attributes ("FONT.Charset" ... "FONT.Style").
void writeComponent(QByteArray& out, const TBASECONTROL& object);

// Tells whether a value read from outside is one the program can work with; given the property's
// path as the class spells it ("NUMACROSS", "FONT.Height") and the value. Called for every
// integer, Boolean, real and text property and for a font's Charset, Color, Height and Name.
using ValueCheck = std::function<bool(const QString& path, const PropertyValue& value)>;

// Reads one record at the reader's position into the object: names in any order and letter case
// (A to Z), "FONT.Name" paths, integers accepted for reals, identifiers for a font's character set
// and colour, "False"/"True" identifiers for Booleans, unknown set members skipped. Every real
// property of the object is set to 0 first: the writer leaves out only zero reals, so an absent
// real stands for 0. A value that check refuses is an invalid property value. Throws StreamError
// ("EReadError": "Error reading <class>.<property>: <inner message>", "Invalid stream format",
// "Stream read error"; "EClassNotFound" for a child record).
void readComponent(RecordReader& in, TBASECONTROL& object, const ValueCheck& check = {});
