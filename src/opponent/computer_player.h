// The computer player: one more source of keys for the console. It looks at
// what a player sees (the screen, the landscape, the wind, its own panel and
// where its own shells came down) and types its side's keys as they are bound
// at that moment, at a person's pace. It never changes the game itself.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "opponent/marksman.h"
#include "opponent/own_random.h"
#include "platform/backend.h"
#include "state/game_state.h"

struct ComputerSetup {
    Side side = Right;
    int level = kDefaultLevel;
    std::uint64_t seed = 0;
    // With no person at the keyboard it also answers the sound question, the
    // score maximum and the winner's message.
    bool alone = false;
};

// The name it types at match setup.
inline constexpr std::string_view kComputerName = "Computer";
// The score maximum and sound answer of a match of two computers.
inline constexpr std::string_view kAloneScoreMaximum = "3";
inline constexpr std::string_view kAloneSoundAnswer = "n";

// Register it with addInputSource once the backend is installed.
class ComputerPlayer : public InputSource {
public:
    struct TypedKey {
        double time;
        std::string key;
    };

    explicit ComputerPlayer(const ComputerSetup& setup);

    // When its next key is due on the console's clock (infinity: none is).
    double nextKeyDue(double now) override;
    // Thinks on and types the keys that are due by now, through deliverKey.
    void pump(double now) override;

    // Every key it typed, with the moment it typed it.
    const std::vector<TypedKey>& typed() const { return typed_; }
    Side side() const { return setup_.side; }

    // Flight steps of trial shells it may fly in one call of pump (a few
    // tenths of a millisecond): a long search is spread over several calls,
    // so it never holds up a frame or a beat.
    static constexpr int kStepsPerPump = 3000;

private:
    void look(double now);
    void lookAtText(double now);
    void lookAtBattle(double now);
    void plan(double now, std::string_view keys, double firstDelay);
    void aimKey(double now);
    void type(double now, const std::string& key);
    std::string keyFor(KeyAction action) const;
    double gap();

    ComputerSetup setup_;
    OwnRandom pace_;
    Marksman marksman_;
    std::vector<TypedKey> typed_;

    struct Planned {
        double due;
        std::string key;
    };
    std::deque<Planned> planned_;

    // Match setup, each answered once.
    bool soundDone_ = false, nameDone_ = false, maximumDone_ = false, menuDone_ = false, endDone_ = false;

    // Aiming: a round's aim is being thought out or typed.
    bool aiming_ = false;
    double aimDue_ = 0;
    // What its shell looked like when it confirmed, to tell whether it flew since.
    struct ShellSeen {
        float x, y, life;
        std::int16_t track;
        bool operator==(const ShellSeen&) const = default;
    };
    std::optional<ShellSeen> confirmedWith_;
};
