// The system's command interpreter, as the boss key uses it.
#pragma once

#include <string_view>

// Runs command through the interpreter (sh, or cmd.exe on Windows), waits for
// it and gives its exit status, -1 when it could not run. On Windows no
// console window opens for it: a boss key must show nothing.
int runThroughShell(std::string_view command);
