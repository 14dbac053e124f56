// Fixed texts of n characters and tables with their own first index.
#pragma once

#include <array>
#include <cassert>
#include <string>
#include <string_view>

// Exactly N characters: storing a text cuts it to N or fills it with blanks
// on the right. NUL characters until something is stored.
template <int N>
struct FixedText {
    std::array<char, N> chars{};

    FixedText() = default;
    FixedText(std::string_view text) { *this = text; }  // NOLINT: texts convert as they are stored
    FixedText& operator=(std::string_view text) {
        for (int i = 0; i < N; ++i)
            chars[i] = i < static_cast<int>(text.size()) ? text[i] : ' ';
        return *this;
    }
    std::string str() const { return std::string(chars.data(), N); }
    char operator[](int i) const { return chars[i]; }
    bool operator==(const FixedText&) const = default;
};

// A table indexed First..Last, both included.
template <class T, int First, int Last>
struct Table {
    std::array<T, Last - First + 1> entries{};

    static constexpr int first = First;
    static constexpr int last = Last;
    T& operator[](int i) {
        assert(i >= First && i <= Last);
        return entries[i - First];
    }
    const T& operator[](int i) const {
        assert(i >= First && i <= Last);
        return entries[i - First];
    }
};
