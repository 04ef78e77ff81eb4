#pragma once

#include <functional>

// Runs one command of a window (a menu item, a button, a timer, an edit's event) so that nothing
// it throws reaches the Qt event loop: an exception ends the command and its text is shown in an
// error box. Returns false when the command ended that way.
bool runCommand(const std::function<void()>& command);
