/*
 * Keeps named values and string lists under sections below the program's root key through the
 * settings store. Single values are read with a default that is returned when the value is absent
 * or does not parse. A list is stored as the items name0, name1, … plus a nameCOUNT value, limited
 * to maxRegListItems. FNAPPENDREGLIST numbers new items after the stored count, FNDELETEREGLIST
 * removes them, and FNSAVEREGLIST runs the two in that order.
 */
#include "registry.h"

#include "errorreport.h"
#include "programvalues.h"
#include "settingsstore.h"

namespace {
// The section is appended as given, unlike window and printer names, which go through
// escapeKeyStep.
QString keyOf(const QString& section) { return globals().REGROOT + u'\\' + section; }

// A stored count: not a number or negative counts as 0, above the list limit as the limit.
int storedCount(const QString& key, const QString& name)
{
    const std::optional<QString> text = settingsStore().value(key, name + QStringLiteral("COUNT"));
    if (!text)
        return 0;
    qint32 count = 0;
    if (!textToInt32(*text, count) || count < 0) {
        // A long digit string is still a count above the limit.
        const QString t = text->trimmed();
        // Example: a digit string that textToInt32 rejects as too long gives the limit, while "-3"
        // or "abc" give 0.
        bool digits = !t.isEmpty();
        for (QChar c : t)
            digits = digits && c.isDigit();
        return digits ? maxRegListItems : 0;
    }
    return count > maxRegListItems ? maxRegListItems : count;
}

QString itemName(const QString& name, int n) { return name + QString::number(n); }
}

QString RegKeys::deskTopWindow(const QString& windowName)
{
    // The window name is escaped into a single key step. FNREADREGSUBKEYS turns such steps back
    // with unescapeKeyStep.
    return DeskTop + u'\\' + escapeKeyStep(windowName);
}

QString RegKeys::printer(const QString& printerName)
{
    return Printers + u'\\' + escapeKeyStep(printerName);
}

bool WRITEREGSTRING(const QString& section, const QString& name, const QString& value)
{
    settingsStore().setValue(keyOf(section), name, value);
    // The result of setValue is not passed on; this returns false in every case.
    return false;
}

void READREGSTRING(
    const QString& section, const QString& name, const QString& defaultText, QString& text)
{
    text = readRegString(section, name, defaultText);
}

QString readRegString(const QString& section, const QString& name, const QString& defaultText)
{
    const QString key = keyOf(section);
    const std::optional<QString> v = settingsStore().value(key, name);
    return v ? *v : defaultText;
}

qint32 readRegInteger(const QString& section, const QString& name, qint32 defaultValue)
{
    qint32 value = 0;
    // The default goes in as text, so an absent value parses back to it. Stored text that does not
    // parse also yields the default.
    return textToInt32(readRegString(section, name, QString::number(defaultValue)), value)
        ? value
        : defaultValue;
}

double readRegReal(const QString& section, const QString& name, double defaultValue)
{
    double value = 0.0;
    return storedTextToReal(readRegString(section, name, realToText(defaultValue)), value)
        ? value
        : defaultValue;
}

bool readRegBoolean(const QString& section, const QString& name, bool defaultValue)
{
    const std::optional<QString> v = settingsStore().value(keyOf(section), name);
    // Only a present value goes through FNTEXTTOBOOL; an absent one returns the default.
    return v ? FNTEXTTOBOOL(*v) : defaultValue;
}

bool FNAPPENDREGLIST(const QString& section, const QString& name, const QStringList& list)
{
    // An empty list writes nothing, not even the COUNT value.
    if (list.isEmpty())
        return true;
    SettingsStore& store = settingsStore();
    const QString key = keyOf(section);
    // Example: with COUNT 3 stored, a list of two is written as name3 and name4, and COUNT becomes
    // 5.
    const int base = storedCount(key, name);
    bool result = true;
    int i = 0;
    // Texts beyond the hundredth item are dropped.
    while (i < list.size() && base + i < maxRegListItems) {
        // The store call comes before && result, so every item is still written after an earlier
        // failure.
        result = store.setValue(key, itemName(name, base + i), list[i]) && result;
        ++i;
    }
    result
        = store.setValue(key, name + QStringLiteral("COUNT"), QString::number(base + i)) && result;
    return result;
}

bool FNREADREGLIST(const QString& section, const QString& name, QStringList& list)
{
    list.clear();
    SettingsStore& store = settingsStore();
    const QString key = keyOf(section);
    // A missing section counts as an empty list and success.
    if (!store.keyExists(key))
        return true;
    bool result = true;
    const int count = storedCount(key, name);
    for (int n = 0; n < count; ++n) {
        const std::optional<QString> item = store.value(key, itemName(name, n));
        // A missing item is reported and skipped, so the returned list can be shorter than the
        // count.
        if (item) {
            list << *item;
        } else {
            ERRORREPORT(11,
                QStringLiteral("Value (") + globals().REGROOT + u'\\' + section + u'\\'
                    + itemName(name, n) + QStringLiteral(") missing in registry list of items."),
                false, false);
            result = false;
        }
    }
    return result;
}

bool FNDELETEREGLIST(const QString& section, const QString& name)
{
    SettingsStore& store = settingsStore();
    const QString key = keyOf(section);
    if (!store.keyExists(key))
        return true;
    bool result = true;
    const int count = storedCount(key, name);
    // Every item that exists goes, also past a missing one and past the count (orphans of an
    // earlier damaged list), so that the list written next is whole.
    for (int n = 0; n < maxRegListItems; ++n) {
        const QString item = itemName(name, n);
        if (store.value(key, item)) {
            if (!store.removeValue(key, item))
                result = false;
        } else if (n < count) {
            result = false;
        }
    }
    const QString countName = name + QStringLiteral("COUNT");
    if (store.value(key, countName) && !store.removeValue(key, countName))
        result = false;
    // The section key is removed only when it has neither subkeys nor values left.
    if (store.subkeys(key).isEmpty() && store.valueNames(key).isEmpty())
        store.removeKey(key);
    return result;
}

bool FNSAVEREGLIST(const QString& section, const QString& name, const QStringList& list)
{
    // The new list is always written, even when the old one was damaged.
    const bool deleted = FNDELETEREGLIST(section, name);
    const bool appended = FNAPPENDREGLIST(section, name, list);
    return deleted && appended;
}

bool FNREADREGSUBKEYS(const QString& section, QStringList& list)
{
    list.clear();
    // Each stored key step is unescaped back to the name it was written from. The return value is
    // false in every case.
    for (const QString& step : settingsStore().subkeys(keyOf(section)))
        list << unescapeKeyStep(step);
    return false;
}

TUnits FNTEXTTOUNITS(const QString& text)
{
    // A unit is known by the first letter of its name, so "in.", "Inches" and "i" are inches; any
    // other text is millimetres.
    if (!text.isEmpty())
        for (const UnitRow& row : UNITTABLE)
            if (QChar::fromLatin1(row.name[0]).toUpper() == text.front().toUpper())
                return row.unit;
    return TUnits::Millimetres;
}
