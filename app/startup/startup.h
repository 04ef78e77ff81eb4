#pragma once

#include "prompt.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// The labelling program from start to end: the application object, the splash, the windows, the
// event loop. Returns the program's exit code.
//
// For the real-window test only: with VINTOR_TEST_SCREENSHOT set to a file path, the program
// saves a picture of the screen there once the splash has closed and the sheet is drawn, and
// then ends without the close request (nothing is asked or written).
int runVintor(int argc, char** argv);

// The organisation and application names (they place the settings and the program folder); no
// display name, so that no window title gets the program's name appended.
void nameVintorApplication();

// The prompt of the start-up while the splash is up. The splash stays on top of every window, so
// a message box would open behind it: the splash leaves the screen while a box shows and comes
// back afterwards, unless it is due to close by then.
class SplashFrontPrompt : public Prompt {
public:
    SplashFrontPrompt(Prompt& boxes, QWidget& splash, std::function<bool()> splashDone);
    Button ask(Kind kind, const QString& text, int buttons) override;
    void beep() override { m_boxes.beep(); }

private:
    Prompt& m_boxes;
    QPointer<QWidget> m_splash;
    std::function<bool()> m_splashDone;
};
