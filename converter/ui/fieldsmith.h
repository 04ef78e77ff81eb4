#pragma once

// The converter's entry: sets up the application, creates its windows once and runs the message
// loop until the main window closes. No arguments are read.
int FieldsmithProgram(int argc, char** argv);
