#include "game/start_up.h"

#include <string>
#include <string_view>

#include "state/game_state.h"
#include "game/hot_keys.h"
#include "state/key_wait.h"
#include "game/match_setup.h"
#include "game/round_loop.h"
#include "game/title_banner.h"
#include "platform/console.h"

namespace {
constexpr std::string_view kFirstAddress = "tolmark.authors@example.org";
constexpr std::string_view kSecondAddress = "ideas.mail@example.org";
constexpr int kAddressRow = 24;
constexpr int kFirstAddressColumn = 8;
constexpr int kSeparatorLength = 4;  // " Or "

// From the left edge of the address's first cell to the first pixel after its
// last, on the two lowest pixel rows of the address row (16-pixel cells).
double underlineStart(int column) { return 8.0 * (column - 1); }
double underlineEnd(int column, std::size_t length) { return 8.0 * (column - 1 + static_cast<double>(length)); }

void showTitle() {
    setScreenMode(TitleScreen);
    clearScreen();
    printText(std::string(27, ' ') + " Harrowgrove presents:", true);
    printText(std::string(27, ' ') + std::string(23, '-'), true);
    sleepFor(2);

    setColor(4);
    locate(4, 1);
    for (const std::string& row : titleBannerRows()) printText(row, true);

    setColor(7);
    locate(23, 9);
    printText("In Case You Have Some Good Ideas, Please Do Mail Me: ", true);
    setColor(1);
    locate(kAddressRow, kFirstAddressColumn);
    printText(kFirstAddress);
    setColor(7);
    printText(" Or ");
    setColor(1);
    printText(kSecondAddress, true);

    const int secondColumn = kFirstAddressColumn + static_cast<int>(kFirstAddress.size()) + kSeparatorLength;
    const double y = 16.0 * kAddressRow - 2;
    for (double line : {y, y + 1}) {
        drawLine(underlineStart(kFirstAddressColumn), line,
                 underlineEnd(kFirstAddressColumn, kFirstAddress.size()), line, 1);
        drawLine(underlineStart(secondColumn), line, underlineEnd(secondColumn, kSecondAddress.size()), line, 1);
    }

    setColor(15);
    locate(27, 2);
    printText("... Press Any Key To Continue ... ");
    setColor(8);
    printText("(");
    setColor(13);
    printText("BossKey");
    setColor(8);
    printText(": [");
    setColor(13);
    printText("F1");
    setColor(8);
    printText("])", true);

    // Any key goes on, an extended one too; the key itself is not used.
    waitForKey();
}
}  // namespace

void startUp() {
    armHotKeys();
    pollHotKeys();
    resetGame();
    showTitle();
}

void runGame() {
    // A key-menu hot key on the title or during the match questions skips
    // straight to the rounds.
    try {
        startUp();
        setUpMatch();
    } catch (const RoundRestart&) {
    }
    playRounds();
}
