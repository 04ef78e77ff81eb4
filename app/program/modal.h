#pragma once

#include <functional>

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
//
// Whatever runs it, the dialog is fitted into the screen's available area when it shows, and a
// list of completions that an edit of it shows (a file dialog's name field) goes when it goes.
using ModalExec = std::function<int(QDialog&)>;
ModalExec& modalRun();
int showModal(QDialog& dialog);

// The bottom bar of a dialog with "OK" (the default button) and "Cancel" centred on it, 16 pixels
// apart; never narrower than its buttons. Owned by parent.
BottomBar* makeOkCancelBar(QWidget* parent, QPushButton*& ok, QPushButton*& cancel);
