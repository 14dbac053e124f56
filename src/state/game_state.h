// The one record of every value that more than one area of the game uses.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "state/fixed_text.h"

enum Side { Left = 0, Right = 1 };  // Left: blue, player 1; Right: red, player 2

template <class T>
using PerSide = std::array<T, 2>;

inline Side sideOfPlayer(int player) { return player == 2 ? Right : Left; }

enum class KeyAction { ToggleField = 1, PlusOne, MinusOne, PlusFive, MinusFive, Confirm };

// Six keys in KeyAction order, each a blank followed by the key's character.
using KeyBindings = Table<FixedText<2>, 1, 6>;

// The length of a shell's trail in steps, the last of its ages (trailAge).
constexpr float kTrailLength = 13;
// A shell's life while it flies; once it strikes, the life counts down as its trail fades.
constexpr float kInFlight = kTrailLength;
// The slots of each ring of track positions, numbered 1 to kRingSlots.
constexpr int kRingSlots = 100;

// A gun's muzzle on the screen.
struct Muzzle {
    float x, y;
};

struct GameState {
    // Match
    std::int16_t soundOn = 0;
    PerSide<std::string> playerName{};
    std::int16_t scoreMaximum = 0;
    PerSide<std::int16_t> score{};
    PerSide<std::int16_t> won{};

    // Aiming
    PerSide<double> shotAngle{};
    PerSide<double> aimAngle{};
    PerSide<double> speed{};
    PerSide<float> aimField{1, 1};
    PerSide<float> ready{};
    PerSide<KeyBindings> keyBindings{};

    // Round
    float newTerrain = 1;
    double wind = 0;
    float terrainAmplitude = 0;
    float terrainSlope = 0;
    float terrainOffset = 0;

    // Key menu
    std::int16_t menuPlayer = 0;
    Table<FixedText<26>, 1, 6> actionLabel = startLabels();
    float menuRow = 1;
    float menuButton = 1;
    float menuButtonCount = 3;
    std::int16_t buttonColourActive = 14;
    std::int16_t buttonColourIdle = 12;
    std::int16_t buttonColourBack = 4;
    std::int16_t buttonColourPressed = 15;
    Table<FixedText<2>, 1, 6> menuKeys{};
    Table<FixedText<2>, 1, 6> menuSavedKeys{};
    std::int16_t menuKeyClash = 0;

    // Playfield and effects
    float roofApexHeight = 53;
    float crownOverhang = 5;
    PerSide<float> fortressCentreX{30, 623};
    std::array<std::int16_t, 11> lineStyle{static_cast<std::int16_t>(0x9249), 0x2492, 0x4924};
    float lineStyleCount = 3;
    PerSide<std::array<std::int16_t, 11>> explosionColours{{{15, 11, 9, 1, 0}, {15, 14, 12, 4, 0}}};
    float explosionColourCount = 5;
    std::array<float, 11> trailAge{2, 4, 6, 10, kTrailLength};
    float trailAgeCount = 5;

    // Shot
    PerSide<Table<std::int16_t, 1, kRingSlots>> trackX{};
    PerSide<Table<std::int16_t, 1, kRingSlots>> trackY{};
    std::int16_t trackIndex = 50;
    PerSide<float> shellLife{};  // kInFlight while the shell flies
    PerSide<float> shellX{};
    PerSide<float> shellY{};
    // Which fortress the current shot has hit: [Left] by the Right shell, [Right] by the Left one.
    PerSide<bool> fortressHit{};

    // Where the current (or last) shot's shells left their muzzles and how
    // fast. Not in visitFields: fireShots sets it from its arguments before
    // anything reads it, so no snapshot needs it and theirs keep their form.
    struct Launch {
        PerSide<Muzzle> muzzle{};
        PerSide<double> speed{};
    } launch{};

    static Table<FixedText<26>, 1, 6> startLabels();
};

// The one instance. Its member initialisers are the start values of a run.
extern GameState game;
// A new game: every field of game back to its start value. The one place the
// game is reset (a new game at the title; each headless run).
void resetGame();

// Every field by its name, for snapshots and tests: all but the launch.
template <class G, class Visit>
void visitFields(G& g, Visit&& v) {
    v("soundOn", g.soundOn);
    v("playerName", g.playerName);
    v("scoreMaximum", g.scoreMaximum);
    v("score", g.score);
    v("won", g.won);
    v("shotAngle", g.shotAngle);
    v("aimAngle", g.aimAngle);
    v("speed", g.speed);
    v("aimField", g.aimField);
    v("ready", g.ready);
    v("keyBindings", g.keyBindings);
    v("newTerrain", g.newTerrain);
    v("wind", g.wind);
    v("terrainAmplitude", g.terrainAmplitude);
    v("terrainSlope", g.terrainSlope);
    v("terrainOffset", g.terrainOffset);
    v("menuPlayer", g.menuPlayer);
    v("actionLabel", g.actionLabel);
    v("menuRow", g.menuRow);
    v("menuButton", g.menuButton);
    v("menuButtonCount", g.menuButtonCount);
    v("buttonColourActive", g.buttonColourActive);
    v("buttonColourIdle", g.buttonColourIdle);
    v("buttonColourBack", g.buttonColourBack);
    v("buttonColourPressed", g.buttonColourPressed);
    v("menuKeys", g.menuKeys);
    v("menuSavedKeys", g.menuSavedKeys);
    v("menuKeyClash", g.menuKeyClash);
    v("roofApexHeight", g.roofApexHeight);
    v("crownOverhang", g.crownOverhang);
    v("fortressCentreX", g.fortressCentreX);
    v("lineStyle", g.lineStyle);
    v("lineStyleCount", g.lineStyleCount);
    v("explosionColours", g.explosionColours);
    v("explosionColourCount", g.explosionColourCount);
    v("trailAge", g.trailAge);
    v("trailAgeCount", g.trailAgeCount);
    v("trackX", g.trackX);
    v("trackY", g.trackY);
    v("trackIndex", g.trackIndex);
    v("shellLife", g.shellLife);
    v("shellX", g.shellX);
    v("shellY", g.shellY);
    v("fortressHit", g.fortressHit);
}
