#pragma once

#include "units.h"

#include <QString>

#include <functional>
#include <optional>

class BottomBar;
class QDialog;
class QPushButton;
class QWidget;

// How the program shows a dialog modally and learns the result (QDialog::Accepted or Rejected).
// Every dialog of the program, its file dialogs and choosers included, is shown through
// showModal, so that one seam decides how: empty means the dialog's own exec(). Tests put in a
// script that shows the dialog without blocking, fills its edits, presses its buttons through
// their click handlers and returns dialog.result(); one script can answer a whole chain of
// dialogs by looking at which dialog it was given.
using ModalExec = std::function<int(QDialog&)>;
ModalExec& modalRun();
int showModal(QDialog& dialog);

// A length as the dialogs show it: micrometres in the current unit, in plain decimals.
QString muToCurrentUnitText(Micrometre mu);

// A typed length in the current unit ("." the decimal point) as micrometres. Nothing when the text
// is not a number or the length lies beyond what 32 bits of micrometres hold (about 2 km), so a
// value the user typed is never silently replaced by another.
std::optional<Micrometre> currentUnitTextToMu(const QString& text);

// The error a command ends with when a typed number does not convert.
QString notAFloatMessage(const QString& text);
QString notAnIntegerMessage(const QString& text);

// The bottom bar of a dialog with "OK" (the default button) and "Cancel" centred on it, 16 pixels
// apart; never narrower than its buttons. Owned by parent.
BottomBar* makeOkCancelBar(QWidget* parent, QPushButton*& ok, QPushButton*& cancel);

// Centres a dialog on the primary screen at its first show in a run, keeping its size, after its
// own show handling: also a dialog whose placement was restored from the settings opens in the
// middle, with the restored size.
class CentredAtFirstShow {
public:
    void centreAtFirstShow(QWidget& window);

private:
    bool m_done = false;
};
