#include "platform/web/page_relay_socket.h"

#include <emscripten.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "net/messages.h"
#include "platform/backend.h"
#include "platform/web/page.h"

// The socket and its inbox live on Module.tolmark.relay.
// clang-format off
EM_JS(void, tolmark_relay_open, (const char* path, double maxBytes), {
    const t = Module.tolmark || (Module.tolmark = {});
    if (t.relay && t.relay.socket && !t.relay.ended) {
        t.relay.socket.onmessage = t.relay.socket.onerror = t.relay.socket.onclose = null;
        t.relay.socket.close();
    }
    const relay = t.relay = { socket: null, inbox: [], opened: false, ended: false };
    const tell = (what) => window.dispatchEvent(new CustomEvent('tolmark-relay', { detail: what }));
    const wake = () => { if (Module._tolmark_wake_console) Module._tolmark_wake_console(); };
    const end = () => {
        if (relay.ended) return;
        relay.ended = true;
        tell('end');
        wake();
    };
    const url = (location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + UTF8ToString(path);
    try {
        relay.socket = new WebSocket(url);
    } catch (e) {
        setTimeout(end, 0);
        return;
    }
    relay.socket.binaryType = 'arraybuffer';
    relay.socket.onopen = () => {
        relay.opened = true;
        tell('open');
    };
    relay.socket.onmessage = (event) => {
        // Text and oversized messages are nobody's; the decoder bounds the rest.
        if (!(event.data instanceof ArrayBuffer) || event.data.byteLength > maxBytes) return;
        relay.inbox.push(new Uint8Array(event.data));
        wake();
    };
    relay.socket.onerror = end;
    relay.socket.onclose = end;
});

EM_JS(void, tolmark_relay_send, (const std::uint8_t* bytes, int size), {
    const relay = Module.tolmark && Module.tolmark.relay;
    if (!relay || relay.ended || !relay.opened) return;
    relay.socket.send(HEAPU8.slice(bytes, bytes + size));
});

EM_JS(int, tolmark_relay_next_size, (), {
    const relay = Module.tolmark && Module.tolmark.relay;
    return relay && relay.inbox.length ? relay.inbox[0].length : -1;
});

EM_JS(void, tolmark_relay_take, (std::uint8_t* bytes), {
    HEAPU8.set(Module.tolmark.relay.inbox.shift(), bytes);
});

EM_JS(int, tolmark_relay_ended, (), {
    const relay = Module.tolmark && Module.tolmark.relay;
    return !relay || relay.ended ? 1 : 0;
});

EM_JS(void, tolmark_relay_close, (), {
    const relay = Module.tolmark && Module.tolmark.relay;
    if (!relay || relay.ended) return;
    // Closed from here, nothing more is told or woken: the game may be gone
    // by the time the close completes. The browser still sends what was sent
    // before the close.
    relay.ended = true;
    relay.socket.onmessage = relay.socket.onerror = relay.socket.onclose = null;
    relay.socket.close(1000);
});
// clang-format on

namespace page {

namespace {

class PageRelaySocket final : public net::RelaySocket {
public:
    explicit PageRelaySocket(const std::string& path) { tolmark_relay_open(path.c_str(), static_cast<double>(net::kMaxMessageBytes)); }
    ~PageRelaySocket() override { tolmark_relay_close(); }
    PageRelaySocket(const PageRelaySocket&) = delete;
    PageRelaySocket& operator=(const PageRelaySocket&) = delete;

    void send(std::vector<std::uint8_t> message) override {
        tolmark_relay_send(message.data(), static_cast<int>(message.size()));
    }
    std::optional<std::vector<std::uint8_t>> receive() override {
        const int size = tolmark_relay_next_size();
        if (size < 0) return std::nullopt;
        std::vector<std::uint8_t> message(static_cast<std::size_t>(size));
        tolmark_relay_take(message.data());
        return message;
    }
    void waitForMessage(double seconds) override {
        const double until = emscripten_get_now() + seconds * 1000;
        while (tolmark_relay_next_size() < 0 && tolmark_relay_ended() == 0) {
            const double left = until - emscripten_get_now();
            if (!(left > 0)) return;
            page::wait(left);
        }
    }
    bool ended() override { return tolmark_relay_ended() != 0; }
    // The browser finishes the sending on its own; nothing to wait for.
    void close(double) override { tolmark_relay_close(); }
};

}  // namespace

std::unique_ptr<net::RelaySocket> openRelaySocket(const std::string& path) {
    return std::make_unique<PageRelaySocket>(path);
}

}  // namespace page

// The page's script calls this when a message came, so that the game's loop
// takes it at once.
extern "C" EMSCRIPTEN_KEEPALIVE void tolmark_wake_console() { wakeConsole(); }
