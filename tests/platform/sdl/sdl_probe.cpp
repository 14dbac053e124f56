// Looks at the game's real window on an X display, as a player would see it:
// reads the picture back into the framebuffer's 640-wide palette pixels and
// its text, compares it with a headless snapshot, and closes the window.
//
//   sdl_probe wait-window SECONDS           the window is up
//   sdl_probe match MODE PNG SECONDS        the window shows exactly PNG
//   sdl_probe wait-text MODE TEXT SECONDS [COUNT]
//                                           TEXT (UTF-8) stands on the screen
//                                           (COUNT times, default once)
//   sdl_probe wait-change MODE SECONDS      the picture changes from how it is now
//   sdl_probe wait-colour MODE X Y C SECONDS the framebuffer pixel (X, Y) shows colour C
//   sdl_probe text MODE                     prints the text grid read back
//   sdl_probe rgb X Y                       a window pixel, as #RRGGBB
//   sdl_probe save FILE                     the whole window as a binary PPM
//                                           (to compare two windows exactly)
//   sdl_probe first-content SECONDS         waits for the first picture that is not
//                                           all black; prints the moment (ns, CLOCK_REALTIME)
//   sdl_probe close                         asks the window to close
//   sdl_probe kill-client                   has the server end the game's connection
//   sdl_probe map-key LOWER UPPER           gives two keysyms (X names) a free
//                                           keycode, as a national layout
//                                           would, and prints the keycode
//
// MODE is title (640x480, 8x16 cells), text (640x400, 8x16) or battle (640x350, 8x14).
// Exit status 0 when the condition holds, 1 when it did not within SECONDS.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/glyphs.h"
#include "platform/sdl/layout.h"

namespace {

// The 16 colours as the display must show them (X11's own Screen type keeps
// the console's screen.h out of this file).
struct Rgb {
    int r, g, b;
};
constexpr Rgb kPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

struct Mode {
    int height, cellHeight;
};

bool parseMode(const std::string& name, Mode& mode) {
    if (name == "title") mode = {480, 16};
    else if (name == "text") mode = {400, 16};
    else if (name == "battle") mode = {350, 14};
    else return false;
    return true;
}

Display* display = nullptr;

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

Window findWindow(Window w) {
    char* name = nullptr;
    if (XFetchName(display, w, &name) && name != nullptr) {
        // "Tolmark", or "Tolmark: red has joined" as a match over a relay says.
        const bool found = std::strcmp(name, "Tolmark") == 0 || std::strncmp(name, "Tolmark: ", 9) == 0;
        XFree(name);
        if (found) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable) return w;
        }
    }
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    Window result = 0;
    if (XQueryTree(display, w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && result == 0; ++i) result = findWindow(children[i]);
        if (children != nullptr) XFree(children);
    }
    return result;
}

Window gameWindow() { return findWindow(DefaultRootWindow(display)); }

struct Capture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB
};

bool capture(Window w, Capture& c) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, w, &a)) return false;
    XImage* image = XGetImage(display, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    c.width = a.width;
    c.height = a.height;
    c.rgb.resize(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height));
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            c.rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
        }
    }
    XDestroyImage(image);
    return true;
}

// The palette index nearest to a colour; -1 when none is close (a blend).
int paletteIndex(std::uint32_t rgb) {
    const int r = static_cast<int>(rgb >> 16 & 255), g = static_cast<int>(rgb >> 8 & 255), b = static_cast<int>(rgb & 255);
    for (int i = 0; i < 16; ++i) {
        const Rgb& p = kPalette[i];
        if (std::abs(r - p.r) <= 6 && std::abs(g - p.g) <= 6 && std::abs(b - p.b) <= 6) return i;
    }
    return -1;
}

// The framebuffer as the window shows it: each source pixel read at the
// centre of the area it fills.
std::vector<int> frameOf(const Capture& c, const Mode& mode) {
    const PictureLayout p = pictureLayout(c.width, c.height, 640, mode.height);
    std::vector<int> frame(static_cast<std::size_t>(640 * mode.height), -1);
    for (int y = 0; y < mode.height; ++y) {
        const int wy = p.y + static_cast<int>((y + 0.5) * p.height / mode.height);
        for (int x = 0; x < 640; ++x) {
            const int wx = p.x + static_cast<int>((x + 0.5) * p.width / 640);
            if (wx < 0 || wy < 0 || wx >= c.width || wy >= c.height) continue;
            frame[static_cast<std::size_t>(y * 640 + x)] =
                paletteIndex(c.rgb[static_cast<std::size_t>(wy) * static_cast<std::size_t>(c.width) + static_cast<std::size_t>(wx)]);
        }
    }
    return frame;
}

// The character in a cell: the glyph whose pixels are exactly the cell's
// pixels of one colour. ' ' for a cell of one colour, '?' for no match.
unsigned char cellChar(const std::vector<int>& frame, const Mode& mode, int row, int col) {
    const int h = mode.cellHeight;
    std::vector<int> colours;
    for (int r = 0; r < h; ++r) {
        for (int x = 0; x < 8; ++x) {
            const int v = frame[static_cast<std::size_t>((row * h + r) * 640 + col * 8 + x)];
            bool known = false;
            for (int k : colours) known |= k == v;
            if (!known) colours.push_back(v);
        }
    }
    if (colours.size() == 1) return colours[0] < 0 ? '?' : ' ';
    if (colours.size() != 2) return '?';
    static const auto order = [] {
        std::vector<int> o;
        for (int c = 33; c < 127; ++c) o.push_back(c);
        for (int c = 128; c < 256; ++c) o.push_back(c);
        for (int c = 1; c < 32; ++c) o.push_back(c);
        o.push_back(127);
        return o;
    }();
    for (int fg : colours) {
        for (int ch : order) {
            bool same = true;
            for (int r = 0; r < h && same; ++r) {
                const std::uint8_t bits = glyphRow(static_cast<unsigned char>(ch), h, r);
                for (int x = 0; x < 8 && same; ++x) {
                    const bool lit = frame[static_cast<std::size_t>((row * h + r) * 640 + col * 8 + x)] == fg;
                    same = lit == ((bits >> (7 - x) & 1) != 0);
                }
            }
            if (same) return static_cast<unsigned char>(ch);
        }
    }
    return '?';
}

std::vector<std::string> textOf(const std::vector<int>& frame, const Mode& mode) {
    std::vector<std::string> rows;
    for (int row = 0; row < mode.height / mode.cellHeight; ++row) {
        std::string line;
        for (int col = 0; col < 80; ++col) line += static_cast<char>(cellChar(frame, mode, row, col));
        rows.push_back(cp437ToUtf8(line));
    }
    return rows;
}

bool readPng(const char* path, int& width, int& height, std::vector<int>& frame) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> data(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, data.data(), 0, nullptr)) return false;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    frame.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = paletteIndex(static_cast<std::uint32_t>(data[3 * i]) << 16 |
                                static_cast<std::uint32_t>(data[3 * i + 1]) << 8 | data[3 * i + 2]);
    }
    return true;
}

using Clock = std::chrono::steady_clock;

// Polls check until it holds or the time is up.
template <class Check>
bool pollUntil(double seconds, Check check) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (check()) return true;
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

int usage() {
    std::fprintf(stderr, "usage: sdl_probe wait-window S | match MODE PNG S | wait-text MODE TEXT S [COUNT] | "
                         "wait-change MODE S | wait-colour MODE X Y C S | text MODE | rgb X Y | save FILE | close | "
                         "map-key LOWER UPPER\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "sdl_probe: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const std::string command = argv[1];

    if (command == "wait-window" && argc == 3) {
        return pollUntil(std::atof(argv[2]), [] { return gameWindow() != 0; }) ? 0 : 1;
    }
    if (command == "first-content" && argc == 3) {
        // Polled every millisecond: the moment is what counts, but the server
        // must keep time for the game as well.
        const auto end = Clock::now() + std::chrono::duration<double>(std::atof(argv[2]));
        for (; Clock::now() < end; std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
            const Window w = gameWindow();
            XWindowAttributes a;
            if (w == 0 || !XGetWindowAttributes(display, w, &a)) continue;
            XImage* image = XGetImage(display, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                                      0xFFFFFF, ZPixmap);
            if (image == nullptr) continue;
            const char* data = image->data;
            const bool content = std::any_of(data, data + static_cast<std::ptrdiff_t>(image->bytes_per_line) * image->height,
                                              [](char c) { return c != 0; });
            XDestroyImage(image);
            if (content) {
                timespec now{};
                clock_gettime(CLOCK_REALTIME, &now);
                std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                return 0;
            }
        }
        return 1;
    }
    if (command == "close" && argc == 2) {
        const Window w = gameWindow();
        if (w == 0) return 1;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        const Status sent = XSendEvent(display, w, False, NoEventMask, &e);
        XSync(display, False);
        XCloseDisplay(display);
        return sent != 0 ? 0 : 1;
    }
    if (command == "kill-client" && argc == 2) {
        // What xkill and a window manager's kill do: the server closes the
        // game's connection.
        const Window w = gameWindow();
        if (w == 0) return 1;
        XKillClient(display, w);
        XSync(display, False);
        XCloseDisplay(display);
        return 0;
    }
    if (command == "map-key" && argc == 4) {
        int low = 0, high = 0, perCode = 0;
        XDisplayKeycodes(display, &low, &high);
        KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(low), high - low + 1, &perCode);
        int code = 0;
        for (int k = high; k >= low && code == 0; --k) {
            bool empty = true;
            for (int i = 0; i < perCode; ++i) empty &= map[(k - low) * perCode + i] == NoSymbol;
            if (empty) code = k;
        }
        XFree(map);
        KeySym syms[2] = {XStringToKeysym(argv[2]), XStringToKeysym(argv[3])};
        if (code == 0 || syms[0] == NoSymbol || syms[1] == NoSymbol) return 1;
        XChangeKeyboardMapping(display, code, 2, syms, 1);
        XSync(display, False);
        std::printf("%d\n", code);
        return 0;
    }
    if (command == "rgb" && argc == 4) {
        Capture c;
        const Window w = gameWindow();
        if (w == 0 || !capture(w, c)) return 1;
        const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
        if (x < 0 || y < 0 || x >= c.width || y >= c.height) return 1;
        std::printf("#%06X\n", c.rgb[static_cast<std::size_t>(y * c.width + x)]);
        return 0;
    }
    if (command == "save" && argc == 3) {
        Capture c;
        const Window w = gameWindow();
        if (w == 0 || !capture(w, c)) return 1;
        std::FILE* out = std::fopen(argv[2], "wb");
        if (out == nullptr) return 1;
        std::fprintf(out, "P6\n%d %d\n255\n", c.width, c.height);
        for (const std::uint32_t p : c.rgb) {
            const unsigned char bytes[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                            static_cast<unsigned char>(p)};
            std::fwrite(bytes, 1, 3, out);
        }
        return std::fclose(out) == 0 ? 0 : 1;
    }
    Mode mode{};
    if (argc < 3 || !parseMode(argv[2], mode)) return usage();
    std::vector<std::string> lastText;
    std::vector<int> lastFrame;
    const auto look = [&] {
        Capture c;
        const Window w = gameWindow();
        if (w == 0 || !capture(w, c)) return false;
        lastFrame = frameOf(c, mode);
        lastText = textOf(lastFrame, mode);
        return true;
    };
    const auto printText = [&] {
        for (const std::string& row : lastText) std::printf("|%s|\n", row.c_str());
    };

    if (command == "text" && argc == 3) {
        if (!look()) return 1;
        printText();
        return 0;
    }
    if (command == "wait-text" && (argc == 5 || argc == 6)) {
        const std::string wanted = argv[3];
        const int count = argc == 6 ? std::atoi(argv[5]) : 1;
        const bool ok = !wanted.empty() && pollUntil(std::atof(argv[4]), [&] {
            if (!look()) return false;
            int found = 0;
            for (const std::string& row : lastText) {
                for (std::size_t at = row.find(wanted); at != std::string::npos; at = row.find(wanted, at + wanted.size())) {
                    ++found;
                }
            }
            return found >= count;
        });
        if (!ok) {
            std::fprintf(stderr, "sdl_probe: \"%s\" did not appear; the screen reads:\n", wanted.c_str());
            printText();
        }
        return ok ? 0 : 1;
    }
    if (command == "wait-colour" && argc == 7) {
        const int x = std::atoi(argv[3]), y = std::atoi(argv[4]), colour = std::atoi(argv[5]);
        if (x < 0 || x >= 640 || y < 0 || y >= mode.height) return usage();
        return pollUntil(std::atof(argv[6]), [&] {
                   return look() && lastFrame[static_cast<std::size_t>(y * 640 + x)] == colour;
               })
                   ? 0
                   : 1;
    }
    if (command == "wait-change" && argc == 4) {
        if (!pollUntil(std::atof(argv[3]), look)) return 1;
        const std::vector<int> before = lastFrame;
        return pollUntil(std::atof(argv[3]), [&] { return look() && lastFrame != before; }) ? 0 : 1;
    }
    if (command == "match" && argc == 5) {
        int width = 0, height = 0;
        std::vector<int> expected;
        if (!readPng(argv[3], width, height, expected) || width != 640 || height != mode.height) {
            std::fprintf(stderr, "sdl_probe: %s is not a 640x%d snapshot\n", argv[3], mode.height);
            return 2;
        }
        long differing = 0;
        const bool ok = pollUntil(std::atof(argv[4]), [&] {
            if (!look()) return false;
            differing = 0;
            for (std::size_t i = 0; i < expected.size(); ++i) differing += lastFrame[i] != expected[i];
            return differing == 0;
        });
        if (!ok) {
            std::fprintf(stderr, "sdl_probe: %ld of %zu pixels differ from %s; the screen reads:\n", differing,
                         expected.size(), argv[3]);
            printText();
        }
        return ok ? 0 : 1;
    }
    return usage();
}
