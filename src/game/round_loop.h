#pragma once

// The rounds of the match; never returns.
[[noreturn]] void playRounds();
