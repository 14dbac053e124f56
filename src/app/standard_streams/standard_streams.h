// Descriptors 0, 1 and 2 as a program of ours expects them at its start.
#pragma once

// Puts /dev/null on any of the standard descriptors that is closed. A program
// started with one closed (by a launcher, a service manager, "2>&-") would
// otherwise hand that number to the next file it opens, the X connection say,
// and its messages to stderr would land in that file. Call it first in main,
// before anything opens a file.
void openMissingStandardStreams();
