// The page's side of the backend: JavaScript the browser runs for it.
#pragma once

#include <cstdint>

namespace page {

// The page's script (index.html, tolmarkPage) scales and shows the picture
// and the end.
// The game's canvas holds width x height RGBA pixels (its size follows them).
void drawFrame(const std::uint32_t* rgba, int width, int height);
// The game presented a frame (changed or not); only a test hook listens.
void presented();
// Waits for at most milliseconds (0: lets the browser run once; negative:
// no limit), or until wake() is called; the browser's event loop runs meanwhile (asyncify
// suspends the C++ stack).
void wait(double milliseconds);
// Ends a running wait early (a key came).
void wake();
// Local time of day in seconds.
double secondsSinceMidnight();
void toggleFullScreen();
// Hides the picture and shows the line and the button of the end.
void hideGame();

// Web Audio. makeAudio makes the audio context when the page loads (making
// it takes tens of milliseconds, too long for a key to wait); browsers keep
// it suspended until startAudio resumes it while a key event is handled.
void makeAudio();
void startAudio();
// The audio context's clock in seconds, as far as it has reached the
// speakers; negative while the context does not run.
double audioTime();
// The audio context's own time: the soonest a tone can be scheduled.
double audioScheduleTime();
// A square wave from start to end on the audio clock.
void scheduleTone(double frequency, double start, double end);
// Stops every tone scheduled and not yet ended.
void silence();

}  // namespace page
