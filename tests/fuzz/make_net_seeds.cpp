// Writes the relay fuzzer's seeds (tests/fuzz/net_corpus/) from real
// messages: make_net_seeds DIR.
#include <fstream>
#include <string>

#include "fuzz/net_stream.h"
#include "net/messages.h"
#include "net/remote_screen.h"

// DIR must already exist, because ofstream creates no directories.
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    // Packs the messages into one stream and writes it as a file. NetFuzzCorpus.SeedsDecodeWhole
    // expects fixed counts for these names, so a message added here needs a new count there.
    auto write = [&](const std::string& name, const std::vector<std::vector<std::uint8_t>>& messages) {
        const std::vector<std::uint8_t> bytes = netStream(messages);
        std::ofstream(dir + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                static_cast<std::streamsize>(bytes.size()));
    };
    // A small battle picture: sky, a hill, a shell's dot, then the dot moved.
    const int w = 64, h = 20;
    std::vector<std::uint8_t> pixels(w * h, 0);
    for (int y = 12; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[static_cast<std::size_t>(y * w + x)] = 2;
    // Row times width plus column: 5 * 64 + 10 = 330, so the dot is at x 10, y 5.
    pixels[5 * w + 10] = 15;
    std::vector<bool> changed(h, false);
    const auto whole = net::makeFrameUpdate(1, 0, BattleScreen, w, h, pixels, changed, 1.0);
    pixels[5 * w + 10] = 0;
    pixels[4 * w + 12] = 15;
    // Both rows are marked, the one the dot left and the one it entered; with row 5 unmarked the
    // old dot would not be reported as gone.
    changed[4] = changed[5] = true;
    const auto step = net::makeFrameUpdate(2, 1, BattleScreen, w, h, pixels, changed, 1.1);
    write("frames", {net::encodeMessage(whole), net::encodeMessage(step)});
    write("sound", {net::encodeMessage(net::SoundStart{SoundKind::Music, 2.0, 1.9, {{440, 0.2}, {0, 0.05}, {880, 0.1}}})});
    // The explicit length 2 keeps the leading zero byte, which would otherwise end the string at
    // once and leave an empty key.
    write("keys", {net::encodeMessage(net::Hello{77}), net::encodeMessage(net::KeyPress{77, 1, "5"}),
                   net::encodeMessage(net::KeyPress{77, 2, std::string("\0\x86", 2)}),
                   net::encodeMessage(net::FrameRequest{77}), net::encodeMessage(net::Heartbeat{77}),
                   net::encodeMessage(net::Leave{77})});
    write("host", {net::encodeMessage(net::Welcome{77, net::Role::Red}), net::encodeMessage(net::Heartbeat{0}),
                   net::encodeMessage(net::Leave{0})});
    return 0;
}
