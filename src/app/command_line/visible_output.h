// Where the Windows program's few words (--help, --version, a refused
// argument) can be read: a GUI program starts without a console. Only the
// Windows build defines these.
#pragma once

#include <string>

// True when the standard output (toError: the standard error) leads
// somewhere: redirected to a file or a pipe, or the console of the program
// that started this one, which it is then attached to, so that the words
// appear in that terminal and the exit status still counts.
bool outputVisible(bool toError);

// The text in a message box, for a start without any console (Explorer, a
// shortcut); toError makes it an error box.
void showInBox(const std::string& text, bool toError);
