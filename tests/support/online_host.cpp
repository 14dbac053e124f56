#include "support/online_host.h"

#include <chrono>

#include "app/online/side_rule.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "state/game_state.h"

double realSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

OnlineHost::OnlineHost(net::RelaySocket& socket, int redKeys)
    : HeadlessBackend(43200, 600), socket_(socket), redKeysToCome_(redKeys) {}

void OnlineHost::present(const Screen& s) {
    pump();
    std::vector<std::uint8_t> scratch;
    const std::vector<std::uint8_t>& pixels = pixelsShown(s, clock(), scratch);
    net::HostOut out;
    host.frame(s.mode, s.width, s.height, pixels, realSeconds(), out);
    publish(out);
    mode_ = s.mode;
    if (afterFrame) afterFrame(pixels);
}

void OnlineHost::playSound(SoundKind kind, std::string_view text, const std::vector<Tone>& tones) {
    net::HostOut out;
    host.sound(kind, realSeconds(), tones, realSeconds(), out);
    publish(out);
    HeadlessBackend::playSound(kind, text, tones);
}

void OnlineHost::idle() {
    pump();
    for (double until = realSeconds() + 30; waitingForRed() && !keyWaiting() && realSeconds() < until;) {
        socket_.waitForMessage(0.01);
        pump();
    }
    if (keyWaiting()) return;
    HeadlessBackend::idle();
}

void OnlineHost::waitUntil(double deadline, bool untilKey) {
    pump();
    HeadlessBackend::waitUntil(deadline, untilKey);
}

void OnlineHost::leave() {
    net::HostOut out;
    host.leave(out);
    publish(out);
}

bool OnlineHost::waitingForRed() const {
    return mode_ == BattleScreen && game.ready[Right] == 0 && typed + refused < redKeysToCome_;
}

void OnlineHost::publish(net::HostOut& out) {
    for (auto& m : out.publish) socket_.send(std::move(m));
    out.publish.clear();
    for (const std::string& line : out.status)
        if (line == "red is back") backInFlight = game.shellLife[Left] == kInFlight || game.shellLife[Right] == kInFlight;
    status.insert(status.end(), out.status.begin(), out.status.end());
    out.status.clear();
}

void OnlineHost::pump() {
    net::HostOut out;
    while (auto m = socket_.receive()) host.received(*m, realSeconds(), out);
    host.tick(realSeconds(), out);
    passed_.insert(passed_.end(), out.redKeys.begin(), out.redKeys.end());
    while (!passed_.empty() && !keyWaiting()) {
        const std::string key = passed_.front();
        passed_.pop_front();
        if (keyPassesSideRule(Right, key, mode_, game)) {
            deliverKey(key);
            ++typed;
        } else {
            ++refused;
        }
    }
    publish(out);
}
