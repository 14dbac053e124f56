// Host and guests of one room, joined by a relay in memory: the guests see
// the host's pictures, red's keys reach the host once each and in order,
// and comings and goings are told.
#include <gtest/gtest.h>

#include <random>
#include <variant>

#include "net/guest_session.h"
#include "net/host_session.h"

namespace net {
namespace {

// While connected is false, Room neither ticks this guest nor hands it messages, and what it
// published is thrown away rather than kept for later.
struct Guest {
    GuestSession session;
    GuestOut out;
    bool connected = true;
};

// The room: whatever the host publishes reaches every connected guest, and
// whatever a guest publishes reaches the host, in order.
struct Room {
    HostSession host;
    HostOut hostOut;
    std::vector<Guest> guests;
    double now = 100;
    std::vector<std::uint8_t> picture = std::vector<std::uint8_t>(640 * 350, 0);
    std::vector<std::string> keys, status;
    // A host that has not yet subscribed hears nothing of the guests.
    bool hostListening = true;

    // The reference points into guests, so a later join may reallocate the vector and leave it
    // dangling. Tests with two guests index guests after the second join.
    Guest& join(PeerId id) {
        guests.push_back({GuestSession(id), {}, true});
        guests.back().session.start(now, guests.back().out);
        deliver();
        pass(0.5);  // a whole picture asked for comes within a quarter second
        return guests.back();
    }
    void deliver() {
        // Receiving a message can publish an answer, so rounds repeat until one hands nothing
        // over. Guests are heard first, so the host's answer goes down in the same round and a
        // guest's reply to that goes up in the next.
        for (bool moved = true; moved;) {
            moved = false;
            for (Guest& g : guests) {
                std::vector<std::vector<std::uint8_t>> up;
                // The swap empties the outbox before the check below, so messages sent while the
                // line is down are lost and don't arrive on reconnecting.
                std::swap(up, g.out.publish);
                if (!g.connected || !hostListening) continue;
                for (const auto& m : up) host.received(m, now, hostOut), moved = true;
            }
            std::vector<std::vector<std::uint8_t>> down;
            std::swap(down, hostOut.publish);
            for (const auto& m : down)
                for (Guest& g : guests)
                    if (g.connected) g.session.received(m, now, g.out), moved = true;
            keys.insert(keys.end(), hostOut.redKeys.begin(), hostOut.redKeys.end());
            status.insert(status.end(), hostOut.status.begin(), hostOut.status.end());
            // Cleared once copied, or the next round would add the same keys again.
            hostOut.redKeys.clear();
            hostOut.status.clear();
        }
    }
    void show() {
        host.frame(BattleScreen, 640, 350, picture, now, hostOut);
        deliver();
    }
    // Time moves in half-second steps, rounded up: pass(1) gives two ticks, pass(0.5) one. Each
    // step delivers before the next, so a request made in one tick reaches the host before the
    // clock moves on.
    void pass(double seconds) {
        for (double end = now + seconds; now < end;) {
            now += 0.5;
            host.tick(now, hostOut);
            for (Guest& g : guests)
                if (g.connected) g.session.tick(now, g.out);
            deliver();
        }
    }
    // A flight step or so: a few dots somewhere.
    void draw(std::mt19937& random) {
        // A dot may land on its own colour or on an earlier dot, so a step can change fewer than
        // four pixels.
        for (int i = 0; i < 4; ++i) picture[random() % picture.size()] = static_cast<std::uint8_t>(random() % 16);
    }
};

TEST(Session, GuestsSeeEveryPictureOfTheHost) {
    Room room;
    std::mt19937 random(3);
    room.show();
    Guest& red = room.join(1);
    EXPECT_EQ(red.session.role(), Role::Red);
    EXPECT_EQ(red.session.screen().pixels, room.picture);
    // Nothing in this loop calls pass: the clock stands still and nobody ticks, so each picture
    // has to get through on show alone.
    for (int step = 0; step < 40; ++step) {
        room.draw(random);
        room.show();
        ASSERT_EQ(room.guests[0].session.screen().pixels, room.picture) << "step " << step;
    }
    EXPECT_EQ(room.guests[0].session.screen().mode, BattleScreen);
    EXPECT_EQ(room.status, std::vector<std::string>{"red has joined"});
}

TEST(Session, RedsKeysArriveOnceEachInOrderAndASpectatorsNot) {
    Room room;
    room.show();
    room.join(1);
    room.pass(1);
    room.join(2);
    EXPECT_EQ(room.guests[1].session.role(), Role::Spectator);
    // The 8 pressed twice must arrive twice: equal keys are separate presses, unlike the repeated
    // message further down.
    for (const char* k : {"5", "8", "8", "0"}) room.guests[0].session.key(k, room.guests[0].out);
    room.guests[1].session.key("w", room.guests[1].out);
    room.deliver();
    EXPECT_EQ(room.keys, (std::vector<std::string>{"5", "8", "8", "0"}));

    // The same key message twice (a repeat on the way) counts once.
    room.keys.clear();
    // The length is given because the key begins with a zero byte, where a plain C string would
    // end and come out empty.
    room.guests[0].session.key(std::string("\0\x86", 2), room.guests[0].out);
    // The copy is byte for byte the same message, so the host takes the first and drops the second
    // as out of order.
    room.guests[0].out.publish.push_back(room.guests[0].out.publish.back());
    room.deliver();
    EXPECT_EQ(room.keys, std::vector<std::string>{std::string("\0\x86", 2)});
    EXPECT_EQ(room.host.drops().counts[static_cast<std::size_t>(Drop::OutOfOrder)], 1u);
}

TEST(Session, RedLeavesAndComesBackToAWholePicture) {
    Room room;
    std::mt19937 random(5);
    room.show();
    room.join(1);
    room.guests[0].session.leave(room.guests[0].out);
    // Delivered before the line is cut; the other way round, deliver would discard the goodbye and
    // the host would still count red as present.
    room.deliver();
    room.guests[0].connected = false;
    EXPECT_FALSE(room.host.redPresent());
    for (int step = 0; step < 10; ++step) room.draw(random), room.show();

    // The same link again: the same guest says hello anew.
    room.guests[0] = {GuestSession(1), {}, true};
    room.guests[0].session.start(room.now, room.guests[0].out);
    room.deliver();
    room.pass(1);
    EXPECT_EQ(room.guests[0].session.role(), Role::Red);
    EXPECT_EQ(room.guests[0].session.screen().pixels, room.picture);
    EXPECT_EQ(room.status, (std::vector<std::string>{"red has joined", "red has left", "red is back"}));
}

TEST(Session, AHelloTheHostMissedIsSaidAgainUntilWelcomed) {
    Room room;
    room.show();
    room.hostListening = false;
    Guest& red = room.join(1);
    room.pass(2);
    EXPECT_FALSE(red.session.welcomed());
    EXPECT_EQ(red.out.status, std::vector<std::string>{"waiting for the host"});

    room.hostListening = true;
    room.pass(1);
    EXPECT_EQ(red.session.role(), Role::Red);
    EXPECT_EQ(red.session.screen().pixels, room.picture);
    EXPECT_EQ(red.out.status, (std::vector<std::string>{"waiting for the host", "you play red"}));
    EXPECT_EQ(room.status, std::vector<std::string>{"red has joined"});

    // Welcomed, it says only that it is there.
    GuestOut later;
    // The fresh outbox holds just what this tick sends, and a full kHeartbeatSeconds past room.now
    // a heartbeat is due however recently the last one went out.
    red.session.tick(room.now + kHeartbeatSeconds, later);
    ASSERT_EQ(later.publish.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Heartbeat>(decodeMessage(later.publish[0]).message));
}

TEST(Session, RedsHelloSaidAgainKeepsItsOneSeat) {
    Room room;
    room.show();
    room.join(1);
    room.join(2);
    Guest& red = room.guests[0];
    red.session.key("5", red.out);
    // Said again while the welcome was on its way, with a key after it.
    red.out.publish.push_back(encodeMessage(Hello{1}));
    red.session.key("8", red.out);
    room.deliver();
    room.pass(1);
    EXPECT_EQ(room.guests[0].session.role(), Role::Red);
    EXPECT_EQ(room.guests[1].session.role(), Role::Spectator);
    EXPECT_EQ(room.keys, (std::vector<std::string>{"5", "8"}));
    EXPECT_EQ(room.status, std::vector<std::string>{"red has joined"});
    EXPECT_EQ(room.guests[0].out.status, std::vector<std::string>{"you play red"});
    EXPECT_EQ(room.guests[1].out.status, std::vector<std::string>{"you watch"});
}

TEST(Session, ASilentRedCountsAsGoneAndAnotherMayTakeTheSeat) {
    Room room;
    room.show();
    room.join(1);
    room.guests[0].connected = false;  // the line drops, nothing said
    // One second beyond the limit, so that a host tick falls after it. The cut guest isn't ticked
    // either, so no heartbeat keeps its seat.
    room.pass(kSilenceSeconds + 1);
    EXPECT_EQ(room.status, (std::vector<std::string>{"red has joined", "red has left"}));
    Guest& other = room.join(7);
    EXPECT_EQ(other.session.role(), Role::Red);
}

TEST(Session, GuestsHearWhenTheHostLeavesOrFallsSilent) {
    Room room;
    room.show();
    room.join(1);
    room.join(2);
    room.host.leave(room.hostOut);
    room.deliver();
    EXPECT_EQ(room.guests[0].out.status, (std::vector<std::string>{"you play red", "the host has left"}));
    EXPECT_EQ(room.guests[1].out.status, (std::vector<std::string>{"you watch", "the host has left"}));
    for (Guest& g : room.guests) EXPECT_TRUE(g.session.hostGone());

    GuestSession alone(9);
    GuestOut out;
    alone.start(0, out);
    // A single tick jumps straight past the limit, so no waiting line comes before the report that
    // the host has left.
    alone.tick(kSilenceSeconds + 0.5, out);
    EXPECT_EQ(out.status, std::vector<std::string>{"the host has left"});
    alone.key("5", out);
    // Both messages come from start and tick; the key adds none.
    EXPECT_EQ(out.publish.size(), 2u) << "a key after the host left was sent";
}

TEST(Session, AGuestThatMissedAPictureAsksForAWholeOne) {
    Room room;
    std::mt19937 random(8);
    room.show();
    room.join(1);
    room.guests[0].connected = false;  // one change lost on the way
    room.draw(random);
    room.show();
    room.guests[0].connected = true;
    room.draw(random);
    room.show();
    // The second change builds on the lost one, so the guest drops it and keeps its old picture
    // until the ticks in pass bring a whole one.
    EXPECT_NE(room.guests[0].session.screen().pixels, room.picture);
    room.pass(1);
    EXPECT_EQ(room.guests[0].session.screen().pixels, room.picture);
    EXPECT_EQ(room.guests[0].session.drops().counts[static_cast<std::size_t>(Drop::OutOfOrder)], 1u);
}

TEST(Session, SoundsStartOnTheGuestsClockAsLateAsOnTheHosts) {
    HostSession host;
    HostOut hostOut;
    // The sound is due at 10.5 while the host's clock reads 10.0, half a second ahead. Received at
    // 500.0, it must start at 500.5, so the two clocks needn't agree.
    host.sound(SoundKind::Music, 10.5, {{440, 0.25}}, 10.0, hostOut);
    GuestSession guest(1);
    GuestOut out;
    guest.received(hostOut.publish.at(0), 500.0, out);
    ASSERT_EQ(out.sounds.size(), 1u);
    EXPECT_EQ(out.sounds[0].start, 500.5);
    EXPECT_EQ(out.sounds[0].tones.size(), 1u);
}

TEST(Session, BadMessagesAreCountedAndChangeNothing) {
    Room room;
    std::mt19937 random(2);
    room.show();
    room.join(1);
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {'T', 'm', 9, 1},
        {'T', 'm', kProtocolVersion, 99},
        std::vector<std::uint8_t>(kMaxMessageBytes + 1, 0),
        encodeMessage(Welcome{1, Role::Spectator}),  // only the host says that
    };
    for (const auto& m : bad) room.host.received(m, room.now, room.hostOut);
    const std::vector<std::vector<std::uint8_t>> badDown = {
        {'X'},
        encodeMessage(KeyPress{1, 1, "5"}),  // only guests say that
        encodeMessage(Hello{5}),
    };
    for (const auto& m : badDown) room.guests[0].session.received(m, room.now, room.guests[0].out);
    room.deliver();
    // Each bad message must count exactly once: five drops at the host, three at the guest.
    EXPECT_EQ(room.host.drops().total(), bad.size());
    EXPECT_EQ(room.guests[0].session.drops().total(), badDown.size());
    EXPECT_TRUE(room.keys.empty());
    EXPECT_EQ(room.guests[0].session.role(), Role::Red);
    // A new change still applies on top of the last picture, so the rejected messages left the
    // guest's place in the picture order alone.
    room.draw(random);
    room.show();
    EXPECT_EQ(room.guests[0].session.screen().pixels, room.picture);
}

}  // namespace
}  // namespace net
