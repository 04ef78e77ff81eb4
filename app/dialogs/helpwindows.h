#pragma once

#include "baseform.h"

#include "instructions.h"

// The two instructions windows of the labelling program. The built-in one takes part in the
// window placement like the program's dialogs (centred on its first show, kept on the screen,
// saved at close); the rich-text one is a plain window shown at its own place.
class VintorHelpWindow : public TBaseFormOf<TFormHELP> {
public:
    VintorHelpWindow();
};

class VintorRtfHelpWindow : public TFormRTFHelp {
public:
    VintorRtfHelpWindow();

protected:
    void showEvent(QShowEvent* event) override;
};

// Help > Instructions: the rich-text file when the program folder or the program's own folder
// holds it, else the built-in instructions.
void showProgramInstructions();
