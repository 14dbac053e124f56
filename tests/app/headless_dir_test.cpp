/*
 * Plays scripts through the real game with runHeadlessToDir and checks the files it leaves: a
 * picture, a text and a JSON file for each snapshot, plus events.jsonl. Each test starts from a
 * directory removed beforehand, runs one or two scripts, then reads the results back from disk.
 * The last test feeds the driver a stream that never ends, to show that reading stops with the
 * game.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <istream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "app/headless/driver.h"

namespace {
namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened yields an empty string, not an error, so callers notice it
    // through their comparison or parser.
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

fs::path freshDir(const std::string& name) {
    const fs::path dir = fs::path(TOLMARK_BINARY_DIR) / "tests" / "headless_dir_test" / name;
    // The directory is removed and not made again: creating it is left to the driver.
    fs::remove_all(dir);
    return dir;
}

constexpr const char* kMatchScript =
    "wait 3\nsnap title\nkey x\nkey n\ntype Anna\nkey Enter\ntype Bert\nkey Enter\ntype 3\nkey Enter\n"
    "key Enter\nkey Enter\nsnap battle\nkey d d w w 8 8 9\nkey Space 0\nwait 20\nsnap shot\nkey F1\n";
}  // namespace

TEST(HeadlessDir, TitleAndBossKeyWriteEverySnapshotAndTheEvents) {
    const fs::path dir = freshDir("title");
    EXPECT_EQ(runHeadlessToDir("wait 3\nsnap title\nkey F1\n", {}, dir.string()), 0);

    for (const char* name : {"title", "end"})
        for (const char* ext : {".png", ".txt", ".json"}) EXPECT_TRUE(fs::exists(dir / (std::string(name) + ext)));
    png_image image{};
    // libpng's simplified reader requires a zeroed struct with the version set before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    const std::string png = readFile(dir / "title.png");
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
    // Just the header was read; without the finishing read call, the reader's state has to be
    // released by hand.
    png_image_free(&image);

    std::vector<nlohmann::json> events;
    std::istringstream lines(readFile(dir / "events.jsonl"));
    // One JSON object per line; a malformed line throws out of parse and fails the test.
    for (std::string line; std::getline(lines, line);) events.push_back(nlohmann::json::parse(line));
    // Must be fatal, as size() - 2 below would wrap around with fewer entries.
    ASSERT_GE(events.size(), 2u);
    const nlohmann::json& shell = events[events.size() - 2];
    EXPECT_EQ(shell["event"], "shell");
    EXPECT_EQ(shell["command"], "exit");
    EXPECT_EQ(events.back()["event"], "end");
    EXPECT_EQ(events.back()["reason"], "endProgram");
    // The snapshot and F1 both fall at 3, after the script's wait, so the title's time below is
    // the same.
    EXPECT_EQ(events.back()["t"], 3);
    for (const nlohmann::json& event : events) EXPECT_TRUE(event.contains("t") && event.contains("event"));

    const nlohmann::json title = nlohmann::json::parse(readFile(dir / "title.json"));
    EXPECT_EQ(title["mode"], "TitleScreen");
    EXPECT_EQ(title["time"], 3);
}

TEST(HeadlessDir, RunsInOneProcessGiveTheSameBytes) {
    std::vector<fs::path> dirs;
    for (const char* name : {"first", "second"}) {
        dirs.push_back(freshDir(name));
        HeadlessOptions options;
        options.clock = 3600.5;
        runHeadlessToDir(kMatchScript, options, dirs.back().string());
    }
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dirs[0]))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Four snapshots (title, battle, shot, end) with three files each, and the events file: 4 * 3
    // + 1 = 13. Without this, an almost empty directory would pass the loop.
    EXPECT_GE(names.size(), 13u);
    for (const std::string& name : names)
        EXPECT_TRUE(readFile(dirs[0] / name) == readFile(dirs[1] / name)) << name << " differs";
}

namespace {
// A script without end: its start, then "key a" for ever.
class EndlessScript : public std::streambuf {
public:
    // The start is the first get area, so refills stays 0 until it has been read through.
    explicit EndlessScript(std::string start) : text_(std::move(start)) { setg(text_.data(), text_.data(), text_.data() + text_.size()); }
    std::size_t refills = 0;

protected:
    // Called when the get area is used up, and never reports an end. 4096 / 6 is 682 whole lines,
    // so the text is cut to 4092 bytes and no line is split between two refills.
    int_type underflow() override {
        ++refills;
        text_.assign(4096, '\0');
        for (std::size_t i = 0; i + 6 <= text_.size(); i += 6) text_.replace(i, 6, "key a\n");
        text_.resize(text_.size() / 6 * 6);
        // Set anew each time, since changing the string can move its buffer.
        setg(text_.data(), text_.data(), text_.data() + text_.size());
        // The character is returned but not consumed, as underflow requires.
        return traits_type::to_int_type(text_[0]);
    }

private:
    std::string text_;
};
}  // namespace

// The game ends with F1 on the title, and the endless rest is never read.
TEST(HeadlessDir, AScriptWhoseGameEndedStopsBeingRead) {
    const fs::path dir = freshDir("endless");
    EndlessScript endless("wait 3\nsnap title\nkey F1\n");
    // The istream does not own its buffer, so endless has to be declared first and outlive it.
    std::istream script(&endless);
    // A driver that read the whole script before starting would never return from this call.
    EXPECT_EQ(runHeadlessToDir(script, {}, dir.string()), 0);
    EXPECT_TRUE(fs::exists(dir / "title.png"));
    EXPECT_LE(endless.refills, 20u);  // the driver's first piece of the stream, no more
}
