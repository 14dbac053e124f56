// How a frame gets from the framebuffer into the window: through SDL's
// renderer, or scaled on the CPU into the window's own surface. The window
// picks one when it opens and keeps it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Presenter {
public:
    virtual ~Presenter() = default;
    // Shows a frame of width x height palette indexes: all of it, or only the
    // rows marked in changedRows. True when a frame reached the display.
    virtual bool show(const std::uint8_t* pixels, int width, int height, const std::vector<bool>& changedRows,
                      bool all) = 0;
    // The graphics device lost what it held; the next frame makes it afresh.
    virtual void deviceLost() {}
};

// Scales on the CPU into the window surface; nullptr when the surface is not
// 32 bits per pixel.
std::unique_ptr<Presenter> makeCpuPresenter(SDL_Window* window);
// Draws through an SDL renderer (accelerated if it can, else SDL's own
// software one); nullptr, with the reason, when neither can be made.
std::unique_ptr<Presenter> makeRendererPresenter(SDL_Window* window, std::string& why);
