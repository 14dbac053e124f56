/*
 * Checks that a guest's RemoteScreen stays equal to the host's picture when it is sent only
 * changed rows, and that it refuses a change it cannot build on. Host numbers the frames and
 * encodes them; receive decodes them and applies them to the guest. Each change names the frame it
 * builds on, so frames must be applied in the order sent.
 */
#include "net/remote_screen.h"

#include <gtest/gtest.h>

#include <random>

namespace net {
namespace {

// The host's side of a stream: every picture goes out as the rows changed
// since the one before, through the encoder and decoder.
struct Host {
    std::uint32_t id = 0;
    int width = 640, height = 350;
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(640 * 350, 0);
    std::vector<std::uint8_t> send(const std::vector<bool>& changed, bool whole) {
        // Read before id moves on, so a change builds on the frame sent just before. The first
        // frame is number 1, which keeps 0 free to mean a whole frame.
        const std::uint32_t base = whole ? 0 : id;
        ++id;
        return encodeMessage(makeFrameUpdate(id, base, BattleScreen, width, height, pixels, changed, 0));
    }
};

// False covers both a message dropped in decoding and a frame that applyFrame refuses.
bool receive(RemoteScreen& guest, const std::vector<std::uint8_t>& bytes) {
    const Decoded d = decodeMessage(bytes);
    return d.drop == Drop::None && applyFrame(guest, std::get<FrameUpdate>(d.message));
}

TEST(RemoteScreen, FollowsTheHostThroughChangedRows) {
    Host host;
    RemoteScreen guest;
    // A fixed seed gives the same dots in every run, so a failing step can be repeated.
    std::mt19937 random(7);
    ASSERT_TRUE(receive(guest, host.send({}, true)));
    for (int step = 0; step < 50; ++step) {
        std::vector<bool> changed(350, false);
        for (int dot = 0; dot < 5; ++dot) {
            const auto y = random() % 350, x = random() % 640;
            host.pixels[y * 640 + x] = static_cast<std::uint8_t>(random() % 16);
            changed[y] = true;
        }
        ASSERT_TRUE(receive(guest, host.send(changed, false)));
        ASSERT_EQ(guest.pixels, host.pixels) << "step " << step;
    }
    EXPECT_EQ(guest.mode, BattleScreen);
    EXPECT_EQ(guest.id, host.id);
}

TEST(RemoteScreen, AChangeToAFrameItNeverHadIsRefused) {
    Host host;
    host.id = 5;
    RemoteScreen guest;
    const std::vector<bool> oneRow = [] { std::vector<bool> c(350, false); c[3] = true; return c; }();
    EXPECT_FALSE(receive(guest, host.send(oneRow, false))) << "a change before any whole frame";
    ASSERT_TRUE(receive(guest, host.send({}, true)));
    host.pixels[3 * 640] = 9;
    // Sending still advances the host's number: the guest holds frame 7, this is 8, and the next
    // change is 9 on top of 8. That one is refused for its base alone, although its row 3 holds
    // both new pixels.
    host.send(oneRow, false);  // lost on the way
    host.pixels[3 * 640 + 1] = 9;
    const RemoteScreen before = guest;
    EXPECT_FALSE(receive(guest, host.send(oneRow, false))) << "a change after one that was lost";
    EXPECT_EQ(guest.pixels, before.pixels);
    EXPECT_EQ(guest.id, before.id);
    ASSERT_TRUE(receive(guest, host.send({}, true))) << "the whole frame it then asks for";
    EXPECT_EQ(guest.pixels, host.pixels);

    RemoteScreen other = guest;
    // Number and base are the right ones, so only the height can be the reason to refuse. It goes
    // straight to applyFrame, so the decoder plays no part.
    FrameUpdate taller = makeFrameUpdate(host.id + 1, host.id, BattleScreen, 640, 400,
                                         std::vector<std::uint8_t>(640 * 400, 1), std::vector<bool>(400, true), 0);
    EXPECT_FALSE(applyFrame(other, taller)) << "a change of another size";
}

}  // namespace
}  // namespace net
