// A room's name on the relay: the only thing that finds a room, so it is
// 128 bits from the system's secure generator, written in the URL-safe
// base64 alphabet (22 characters, no padding).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace net {

constexpr std::size_t kRoomCodeLength = 22;

// A fresh code; nothing when the system's generator fails.
std::optional<std::string> makeRoomCode();
bool isRoomCode(std::string_view code);

}  // namespace net
