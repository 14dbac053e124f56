// The page's "Host a friend far away" (index.html, tolmarkHost): a new room
// at the relay that served the page, its invite link and what happens in it
// on the page's host line. index.html#host asks for it as the page loads.
#pragma once

#include <functional>
#include <string>

namespace page {

// The player asked to host (the button, or #host).
bool hostAsked();
// The room is being opened: the page shows its invite once the relay has it.
void hostOpening(const std::string& room);
// A line about the room for the player ("red has joined").
void hostStatus(const std::string& line);
// The game has ended: the room, if there was one, is closed (the guests were
// told), and hosting can no longer be asked for.
void hostEnded();
// Called when the page goes (closed, reloaded, left), while it still can
// send; an empty function stops it.
void onPageClosing(std::function<void()> leave);

}  // namespace page
