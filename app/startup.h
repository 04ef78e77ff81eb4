#pragma once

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
