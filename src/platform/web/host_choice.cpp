#include "platform/web/host_choice.h"

#include <emscripten.h>

#include <utility>

#include "platform/backend.h"

// clang-format off
EM_JS(int, tolmark_host_asked_before, (), {
    return typeof tolmarkHost === 'object' && tolmarkHost.asked() ? 1 : 0;
});

EM_JS(void, tolmark_host_opening, (const char* room), {
    if (typeof tolmarkHost === 'object') tolmarkHost.opening(UTF8ToString(room));
});

EM_JS(void, tolmark_host_status, (const char* line), {
    if (typeof tolmarkHost === 'object') tolmarkHost.status(UTF8ToString(line));
});

EM_JS(void, tolmark_host_ended, (), {
    if (typeof tolmarkHost === 'object') tolmarkHost.ended();
});

EM_JS(void, tolmark_watch_page_closing, (), {
    window.addEventListener('pagehide', () => Module._tolmark_page_closing());
});
// clang-format on

namespace page {

namespace {
// The page's script says when the player asks; an ask from before the
// program ran is looked up once.
bool asked = false;
bool lookedBefore = false;
bool ended = false;
std::function<void()> closing;
bool watching = false;
}  // namespace

bool hostAsked() {
    if (!lookedBefore) {
        lookedBefore = true;
        asked = asked || tolmark_host_asked_before() != 0;
    }
    return asked && !ended;
}

void hostOpening(const std::string& room) { tolmark_host_opening(room.c_str()); }
void hostStatus(const std::string& line) { tolmark_host_status(line.c_str()); }

void hostEnded() {
    ended = true;
    tolmark_host_ended();
}

void onPageClosing(std::function<void()> leave) {
    if (!watching) tolmark_watch_page_closing();
    watching = true;
    closing = std::move(leave);
}

}  // namespace page

extern "C" EMSCRIPTEN_KEEPALIVE void tolmark_ask_host() {
    // After the game has ended there is no console to wake.
    if (page::ended) return;
    page::asked = true;
    wakeConsole();
}

extern "C" EMSCRIPTEN_KEEPALIVE void tolmark_page_closing() {
    if (page::closing) page::closing();
}
