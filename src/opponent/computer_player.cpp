/*
 * Plays one side by watching the screen and the game's state and typing keys when they fall due.
 * Both nextKeyDue and pump begin with look, which either queues answers to prompts in planned_ or
 * notices that aiming has begun and hands the field to marksman_. pump then types a queued key or,
 * once the queue is empty and the aim stands, the next panel key. While planned_ holds keys, look
 * does nothing, so one answer is finished before the next is considered.
 */
#include "opponent/computer_player.h"

#include <limits>

#include "controls/bound_keys.h"
#include "opponent/key_plan.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shot/flight.h"

namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();
// A person's pace: a key every 80 to 200 ms, and a look at the field first.
constexpr double kFastestGap = 0.080, kSlowestGap = 0.200;
constexpr double kLookFirst = 0.6, kLookLonger = 0.6;
constexpr double kReadWinner = 3.0;
// A key typed and not yet taken holds the next one back this long at a time.
constexpr double kHoldBack = 0.05;

// Rows and columns count from 1, cells from 0: on 80 columns, row 2, column 41 is cell 120. Text
// past the right edge is cut off, so a longer prompt cannot match.
std::string rowText(const Screen& s, int row, int col, int count) {
    std::string text;
    for (int c = col; c < col + count && c <= s.cols; ++c)
        text += static_cast<char>(s.cells[static_cast<std::size_t>((row - 1) * s.cols + (c - 1))]);
    return text;
}

bool rowStarts(const Screen& s, int row, std::string_view text) {
    return row >= 1 && row <= s.rows && rowText(s, row, 1, static_cast<int>(text.size())) == text;
}

// The side's half of the aiming panel shows its angle line.
bool panelShown(const Screen& s, Side side) {
    const int first = side == Left ? 1 : 41;
    return rowText(s, 2, first, 40).find("Winkel:") != std::string::npos;
}

// These texts must match the game's prompts to the letter. Both names and the score maximum prompt
// are 26 characters long, which lookAtText relies on.
std::string_view namePrompt(Side side) {
    return side == Left ? "Name Of The Player Left:  " : "Name Of The Player Right: ";
}
constexpr std::string_view kMaximumPrompt = "Input The Score Maximum:  ";
constexpr std::string_view kSoundQuestion = "Sound? [y/n]";
constexpr std::string_view kMenuHint = "In Case You Want To Change Your Keys Later Again, Press ";

}  // namespace

// The seed is altered for pace_ so that typing gaps and aiming errors do not draw the same
// sequence.
ComputerPlayer::ComputerPlayer(const ComputerSetup& setup)
    : setup_(setup), pace_(setup.seed ^ 0x9E3779B97F4A7C15ULL),
      marksman_(setup.side, setup.level, setup.seed) {}

double ComputerPlayer::gap() { return kFastestGap + (kSlowestGap - kFastestGap) * pace_.uniform(); }

// For "3\r" at time 10 the digit is due at 10.6 and the return 80 to 200 ms after it.
void ComputerPlayer::plan(double now, std::string_view keys, double firstDelay) {
    double due = now + firstDelay;
    for (char c : keys) {
        planned_.push_back({due, std::string(1, c)});
        due += gap();
    }
}

std::string ComputerPlayer::keyFor(KeyAction action) const {
    return boundKeyText(setup_.side == Left ? 1 : 2, action);
}

void ComputerPlayer::lookAtText(double now) {
    const Screen& s = screen();
    if (setup_.alone && !soundDone_ && game.soundOn == -1 && rowStarts(s, 1, kSoundQuestion)) {
        // Set when the answer is queued, so the same question still on the screen is not answered
        // twice.
        soundDone_ = true;
        plan(now, kAloneSoundAnswer, kLookFirst);
        return;
    }
    // Column 27 is right behind a 26-character prompt.
    if (s.inputCursor && s.cursorCol == 27) {
        const int row = s.cursorRow;
        if (!nameDone_ && rowStarts(s, row, namePrompt(setup_.side))) {
            nameDone_ = true;
            plan(now, std::string(kComputerName) + "\r", kLookFirst);
        } else if (setup_.alone && !maximumDone_ && rowStarts(s, row, kMaximumPrompt)) {
            maximumDone_ = true;
            plan(now, std::string(kAloneScoreMaximum) + "\r", kLookFirst);
        }
        return;
    }
    // Its key menu at match setup: it keeps the keys it has (OK is the active button).
    const std::string_view hotKey = setup_.side == Left ? "[F11]" : "[F12]";
    // The five characters after the hint name the hot key, which tells this side's menu from the
    // other player's.
    if (!menuDone_ && rowStarts(s, 1, kMenuHint) &&
        rowText(s, 1, static_cast<int>(kMenuHint.size()) + 1, 5) == hotKey) {
        menuDone_ = true;
        plan(now, "\r", kLookFirst);
    }
}

void ComputerPlayer::lookAtBattle(double now) {
    const Screen& s = screen();
    const Side side = setup_.side;
    if (setup_.alone && !endDone_ && (game.won[Left] != 0 || game.won[Right] != 0) &&
        (rowStarts(s, 1, "Blue won.") || rowStarts(s, 1, "Red won.") || rowStarts(s, 1, "Noone won, both won"))) {
        endDone_ = true;
        plan(now, "\r", kReadWinner);
        return;
    }
    const bool aimingNow = game.ready[side] == 0 && panelShown(s, side);
    // Only the change into aiming counts; later looks in the same round must not restart the
    // marksman.
    if (aimingNow && !aiming_) {
        // A new round's aiming, or the same round again after a restart.
        std::optional<float> fall;
        const ShellSeen shell{game.shellX[side], game.shellY[side], game.shellLife[side], game.trackIndex};
        // A shell that still looks as it did at the confirming has not flown. Only one that flew
        // and came down yields a fall; without it, the marksman keeps its aim if the field is the
        // same.
        const bool flew = confirmedWith_ && !(*confirmedWith_ == shell);
        const bool cameDown = game.shellLife[side] < kInFlight || game.shellY[side] > kScreenBottom;
        if (flew && cameDown) fall = game.shellX[side];
        confirmedWith_.reset();
        marksman_.beginAim(fieldNow(), fall);
        aimDue_ = now + kLookFirst + kLookLonger * pace_.uniform();
    }
    // The panel may also vanish without a confirmation, so the snapshot is taken only when the
    // side is ready.
    if (!aimingNow && aiming_ && game.ready[side] != 0) {
        confirmedWith_ = ShellSeen{game.shellX[side], game.shellY[side], game.shellLife[side], game.trackIndex};
    }
    aiming_ = aimingNow;
}

void ComputerPlayer::look(double now) {
    if (!planned_.empty()) return;
    switch (screen().mode) {
    case TextScreen:
        // Back on the battle screen, aiming then counts as newly begun.
        aiming_ = false;
        lookAtText(now);
        break;
    case BattleScreen:
        lookAtBattle(now);
        break;
    case TitleScreen:
        break;
    }
}

double ComputerPlayer::nextKeyDue(double now) {
    look(now);
    if (!planned_.empty()) return planned_.front().due;
    if (!aiming_) return kNone;
    // Due at once while the aim is being thought out, so that the console does not wait and pump
    // can go on with the search.
    if (!marksman_.ready()) return now;
    return aimDue_;
}

void ComputerPlayer::aimKey(double now) {
    const Side side = setup_.side;
    // Chosen afresh from the panel's present values for every key, so the aim is still reached if
    // a value is not where the last key should have put it.
    const KeyAction action = nextAimAction(game.shotAngle[side], game.speed[side], game.aimField[side], marksman_.aim());
    const std::string key = keyFor(action);
    aimDue_ = now + gap();
    if (!key.empty()) type(now, key);
}

void ComputerPlayer::type(double now, const std::string& key) {
    typed_.push_back({now, key});
    deliverKey(key);
}

void ComputerPlayer::pump(double now) {
    look(now);
    // Like a person, it waits until the game has taken its last key.
    const bool holdBack = keyWaiting();
    if (!planned_.empty() && planned_.front().due <= now) {
        if (holdBack) {
            // Only the front key moves, from 10.00 to 10.05, say. The ones behind it keep their
            // times and may be overdue, but each call takes just one from the queue.
            planned_.front().due = now + kHoldBack;
        } else {
            const std::string key = planned_.front().key;
            planned_.pop_front();
            type(now, key);
        }
    }
    if (!aiming_ || !planned_.empty()) return;
    // Comes before the check of the time, so the search uses the pause in which a person would
    // look at the field.
    if (!marksman_.think(kStepsPerPump)) return;
    if (now < aimDue_) return;
    if (holdBack) aimDue_ = now + kHoldBack;
    else aimKey(now);
}
