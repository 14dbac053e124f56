// The console services the game calls: screen, text, drawing, keyboard,
// hot keys, clock, random numbers, sound and the command interpreter.
// Every function here is a step boundary: it services pending hot keys
// before it acts; the ones that wait or arm service them again as they return.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The rounding rule every computed pixel, column, colour and index follows.
#include "platform/rounding.h"

enum ScreenMode { TextScreen, TitleScreen, BattleScreen };

// The graphics screens in pixels: the title's 640×480 and the battle's 640×350.
constexpr int kScreenWidth = 640;
constexpr int kTitleScreenHeight = 480;
constexpr int kBattleScreenHeight = 350;

// 16-bit dot pattern; bit 15 belongs to the first pixel of a line.
using LineStyle = std::uint16_t;
constexpr LineStyle kSolid = 0xFFFF;

// --- Display -----------------------------------------------------------------
void setScreenMode(ScreenMode mode);
void clearScreen();
void setColor(int fg);
void setColor(int fg, int bg);
void locate(int row, int col);
// Texts are code page 437 bytes.
void printText(std::string_view text, bool endLine = false);
// Pictures "##.##" and "##"; a value too wide is printed in full after "%".
void printUsing(std::string_view picture, double value, bool endLine = false);
void drawLine(double x1, double y1, double x2, double y2, int colour, LineStyle style = kSolid);
void drawBox(double x1, double y1, double x2, double y2, int colour);
void fillBox(double x1, double y1, double x2, double y2, int colour);
void drawCircle(double cx, double cy, double r, int colour);

// The number text of a value: a blank before a value that is not negative,
// "-" before one that is; up to 7 significant digits for a single, 16 for a double.
std::string numberText(int value);
std::string numberText(float value);
std::string numberText(double value);

// --- Keyboard ------------------------------------------------------------------
// The key texts of the keys the game knows by name, as inkey gives them.
namespace keyText {
inline constexpr std::string_view Enter{"\r"}, Tab{"\t"}, Esc{"\x1B"}, Backspace{"\b"}, Space{" "};
inline constexpr std::string_view Up{"\0H", 2}, Down{"\0P", 2}, Left{"\0K", 2}, Right{"\0M", 2};
}  // namespace keyText

// "" when no key is pending, one byte for an ordinary key, NUL + the scan-code
// byte for an extended key. Never waits.
std::string inkey();
// A line with echo in the current colour; outer blanks dropped; a comma gives
// "Redo from start" and a new line. Takes at most kInputLineMax characters
// (so a line typed after the longest prompt still fits its row); further
// typing is refused with a beep.
std::string inputLine();
// A whole number in -32768..32767; anything else gives "Redo from start".
std::int16_t inputInteger();
constexpr int kInputLineMax = 40;

enum class HotKey { F1, F11, F12 };
using HotKeyHandler = std::function<void()>;
// Arms a hot key: its presses are consumed and remembered, and its handler runs
// inside the next pollHotKeys. While a handler runs its own key is held until
// the handler arms it again.
void enableHotKey(HotKey key, HotKeyHandler handler);
void pollHotKeys();

// --- Clock, randomness, sound, system ------------------------------------------
// Waits n seconds or until a key is pressed (which stays pending); 0 waits for a key.
void sleepFor(double seconds);
// Seconds since midnight, about 18.2 ticks per second.
float timerSeconds();
void randomize(double seed);
// Uniform in [0, 1).
float rnd();
void beep();
void playMusic(std::string_view music);
int shellCommand(std::string_view command);
[[noreturn]] void endProgram();

// Thrown by endProgram; whoever started the game catches it.
struct ProgramEnd {
    std::string reason;
};
