#pragma once

#include "modal.h"

#include "units.h"

#include <QString>

#include <optional>

class QLineEdit;
class QWidget;

// A length as the dialogs show it: micrometres in the current unit, in plain decimals.
QString muToCurrentUnitText(Micrometre mu);

// A typed length in the current unit ("." the decimal point) as micrometres. Nothing when the text
// is not a number or the length lies beyond what 32 bits of micrometres hold (about 2 km), so a
// value the user typed is never silently replaced by another.
std::optional<Micrometre> currentUnitTextToMu(const QString& text);

// Length edits that give back exactly the length they were filled with while the user leaves
// their text alone: the text in the current unit is rounded (7.2 mm shows as 0.283 in.), and
// converting it back would change a value nobody touched. Any dialog that shows lengths fills
// each edit with showLength and reads it with lengthIn.
// Shows mu in the edit as text (muToCurrentUnitText(mu) when text is empty) and remembers it.
void showLength(QLineEdit* edit, Micrometre mu, const QString& text = QString());
// The remembered length while the edit shows the text it was filled with; else the typed text
// converted as currentUnitTextToMu converts it (nothing when it does not convert).
std::optional<Micrometre> lengthIn(const QLineEdit* edit);

// The error a command ends with when a typed number does not convert.
QString notAFloatMessage(const QString& text);
QString notAnIntegerMessage(const QString& text);
// The error for a typed number beyond the largest value allowed (given as the user would type it).
QString tooLargeMessage(const QString& text, const QString& largest);
// The largest length up to largest as the current unit shows it, rounded down so that the text
// named as the largest is itself accepted (10 m show as 393.7 in., not 393.701).
QString largestLengthText(Micrometre largest);
QString tooSmallMessage(const QString& text, const QString& smallest);

// Centres a dialog on the primary screen at its first show in a run, keeping its size, after its
// own show handling: also a dialog whose placement was restored from the settings opens in the
// middle, with the restored size; fitted into the screen's available area.
class CentredAtFirstShow {
public:
    void centreAtFirstShow(QWidget& window);

private:
    bool m_done = false;
};
