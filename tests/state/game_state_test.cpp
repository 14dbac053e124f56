#include "state/game_state.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>

namespace {

// Stands for any member in an aggregate initialiser (never evaluated): the
// longest list of them that still initialises T is T's number of fields.
struct AnyField {
    template <class T>
    operator T() const;
};

template <class T, class... Fields>
constexpr std::size_t fieldCount() {
    if constexpr (requires { T{Fields{}..., AnyField{}}; })
        return fieldCount<T, Fields..., AnyField>();
    else
        return sizeof...(Fields);
}

// A field added to GameState but not to visitFields would be missing from
// every snapshot and every state comparison of the tests, silently.
TEST(GameStateFields, SnapshotsVisitEveryFieldButTheLaunchOnce) {
    GameState g;
    std::set<const void*> visited;
    std::set<std::string> names;
    int visits = 0;
    visitFields(g, [&](const char* name, const auto& field) {
        ++visits;
        visited.insert(&field);
        names.insert(name);
    });
    EXPECT_EQ(visited.size(), static_cast<std::size_t>(visits)) << "a field is visited twice";
    EXPECT_EQ(names.size(), static_cast<std::size_t>(visits)) << "two fields share a name";
    EXPECT_EQ(visited.count(&g.launch), 0u);
    // The launch alone stays out (see its comment in game_state.h).
    EXPECT_EQ(fieldCount<GameState>(), static_cast<std::size_t>(visits) + 1);
}

}  // namespace
