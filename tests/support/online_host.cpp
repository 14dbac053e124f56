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

void OnlineHost::frame(const Frame& f) {
    pump();
    // The guests have a frame that did not change already.
    if (!f.changed) return;
    const Screen& s = f.screen;
    net::HostOut out;
    host.frame(s.mode, s.width, s.height, f.pixels, realSeconds(), out);
    publish(out);
    mode_ = s.mode;
    if (afterFrame) afterFrame(f.pixels);
}

void OnlineHost::sound(const Sound& sound) {
    net::HostOut out;
    host.sound(sound.kind, realSeconds(), sound.tones, realSeconds(), out);
    publish(out);
    HeadlessBackend::sound(sound);
}

void OnlineHost::takeInput(const Wait& wait) {
    pump();
    if (wait.kind == Waiting::Key) {
        // Aiming waits for red: its keys come from the guest in real time.
        for (double until = realSeconds() + 30; waitingForRed() && !keyWaiting() && realSeconds() < until;) {
            awaitingRed = host.redPresent();
            socket_.waitForMessage(0.01);
            pump();
        }
        awaitingRed = false;
        if (keyWaiting()) return;
    }
    HeadlessBackend::takeInput(wait);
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
