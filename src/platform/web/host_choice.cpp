#include "platform/web/host_choice.h"

#include <emscripten.h>

#include <utility>

// clang-format off
EM_JS(int, tolmark_host_asked, (), {
    return typeof tolmarkHost === 'object' && tolmarkHost.asked() ? 1 : 0;
});

EM_JS(void, tolmark_host_opening, (const char* room), {
    if (typeof tolmarkHost === 'object') tolmarkHost.opening(UTF8ToString(room));
});

EM_JS(void, tolmark_host_status, (const char* line), {
    if (typeof tolmarkHost === 'object') tolmarkHost.status(UTF8ToString(line));
});

EM_JS(void, tolmark_host_closed, (), {
    if (typeof tolmarkHost === 'object') tolmarkHost.closed();
});

EM_JS(void, tolmark_watch_page_closing, (), {
    window.addEventListener('pagehide', () => Module._tolmark_page_closing());
});
// clang-format on

namespace page {

namespace {
std::function<void()> closing;
bool watching = false;
}

bool hostAsked() { return tolmark_host_asked() != 0; }
void hostOpening(const std::string& room) { tolmark_host_opening(room.c_str()); }
void hostStatus(const std::string& line) { tolmark_host_status(line.c_str()); }
void hostClosed() { tolmark_host_closed(); }

void onPageClosing(std::function<void()> leave) {
    if (!watching) tolmark_watch_page_closing();
    watching = true;
    closing = std::move(leave);
}

}  // namespace page

extern "C" EMSCRIPTEN_KEEPALIVE void tolmark_page_closing() {
    if (page::closing) page::closing();
}
