/*
 * Runs a game on the headless console while a HostSession shares it with guests through a relay
 * socket. Calls from the console drive everything: frames and sounds go out through publish, and
 * takeMessages brings in red's keys, which wait in passed_ until pump may type them. The game
 * keeps its virtual clock, while the session and the wait for red use real time.
 */
#include "support/online_host.h"

#include <chrono>
#include <limits>

#include "app/online/side_rule.h"
#include "game/start_up.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "state/game_state.h"

// Seconds on a steady clock with an arbitrary start: only differences between two calls mean
// anything.
double realSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

OnlineHost::OnlineHost(net::RelaySocket& socket, int redKeys)
    : HeadlessBackend(43200, 600), socket_(socket), redKeysToCome_(redKeys) {}

// The console was given pointers to this object, so they are withdrawn before it goes. The filter
// is cleared only if install set one.
OnlineHost::~OnlineHost() {
    if (sideRuleForHost_) clearKeyFilter();
    removeInputSource(this);
}

void OnlineHost::install(bool sideRuleForHost) {
    installBackend(this);
    addInputSource(this);
    sideRuleForHost_ = sideRuleForHost;
    if (sideRuleForHost) setKeyFilter(hostKeyFilter(this));
}

std::string OnlineHost::playMatch() {
    install(true);
    game = GameState{};
    try {
        runGame();
    } catch (const ProgramEnd& end) {
        return end.reason;
    }
    return "";
}

void OnlineHost::frame(const Frame& f) {
    // Comes before the check for a change, so that messages and the session's tick are handled on
    // unchanged frames too.
    takeMessages();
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
    takeMessages();
    if (wait.kind == Waiting::Key && !keyDueNow()) {
        // Red's turn: its keys come from the guest in real time.
        for (double until = realSeconds() + 30; waitingForRed() && passed_.empty() && realSeconds() < until;) {
            redAwaited = !host.redPresent()       ? RedAwaited::Nothing
                         : mode_ == BattleScreen ? RedAwaited::Aim
                                                 : RedAwaited::Menu;
            socket_.waitForMessage(0.01);
            takeMessages();
        }
        redAwaited = RedAwaited::Nothing;
        // The console types it as the wait ends.
        if (mayTypeRed()) return;
    }
    HeadlessBackend::takeInput(wait);
}

double OnlineHost::nextKeyDue(double now) {
    // A key that may be typed is due at once; infinity means that this source has nothing to
    // offer.
    return mayTypeRed() ? now : std::numeric_limits<double>::infinity();
}

void OnlineHost::pump(double) {
    // The condition is asked again after each key: a typed key still waiting in the game stops the
    // loop, while a refused one lets the next be tried.
    while (mayTypeRed()) {
        const std::string key = passed_.front();
        passed_.pop_front();
        if (typeRedKey(key, mode_, this)) ++typed;
        else ++refused;
    }
}

void OnlineHost::leave() {
    net::HostOut out;
    host.leave(out);
    publish(out);
}

bool OnlineHost::waitingForRed() const {
    // Refused keys count as well: with 3 keys to come, 2 typed and 1 refused end the waiting for
    // good.
    if (typed + refused >= redKeysToCome_) return false;
    if (mode_ == BattleScreen) return game.ready[Right] == 0;
    // Red's key menu is red's to close once the host cannot type in it.
    return sideRuleForHost_ && mode_ == TextScreen && game.menuPlayer == 2;
}

bool OnlineHost::mayTypeRed() const { return !passed_.empty() && !keyWaiting() && !keyDueNow(); }

// Sends the session's messages and keeps its status lines, then empties both lists so that nothing
// goes out twice.
void OnlineHost::publish(net::HostOut& out) {
    for (auto& m : out.publish) socket_.send(std::move(m));
    out.publish.clear();
    for (const std::string& line : out.status)
        if (line == "red is back") backInFlight = game.shellLife[Left] == kInFlight || game.shellLife[Right] == kInFlight;
    status.insert(status.end(), out.status.begin(), out.status.end());
    out.status.clear();
}

void OnlineHost::takeMessages() {
    net::HostOut out;
    while (auto m = socket_.receive()) host.received(*m, realSeconds(), out);
    // The tick runs even when no message came, and its output joins the replies in the same
    // publish.
    host.tick(realSeconds(), out);
    passed_.insert(passed_.end(), out.redKeys.begin(), out.redKeys.end());
    publish(out);
}
