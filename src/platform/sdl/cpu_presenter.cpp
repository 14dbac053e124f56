// The frame scaled on the CPU into the window's own surface, and only the
// window rows of the changed framebuffer rows handed to the display.
#include "platform/sdl/presenter.h"
#include "platform/sdl/scale.h"

namespace {

// Borrows the window and never frees it. No surface is kept between frames, because SDL makes a
// new one when the window is resized; show() fetches it afresh each time.
class CpuPresenter : public Presenter {
public:
    explicit CpuPresenter(SDL_Window* window) : window_(window) {}
    bool show(const std::uint8_t* pixels, int width, int height, const std::vector<bool>& changedRows,
              bool all) override;

private:
    SDL_Window* window_;
    PictureScaler scaler_;
    std::vector<SDL_Rect> updateRects_;  // kept between frames
};

bool CpuPresenter::show(const std::uint8_t* pixels, int width, int height, const std::vector<bool>& changedRows,
                        bool all) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->format->BytesPerPixel != 4 || surface->w <= 0 || surface->h <= 0) return false;
    const PictureLayout layout = pictureLayout(surface->w, surface->h, width, height);
    // When the scaler reports true, the frame counts as a full one whatever the caller passed, so
    // the bars are painted again and the whole window is updated.
    if (scaler_.setLayout(layout, width, height)) all = true;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    if (all) {
        // Black bars beside the picture; the picture itself is drawn over in full.
        const int right = layout.x + layout.width, bottom = layout.y + layout.height;
        // On a 1000x600 surface the picture is 800x600 at x 100: the upper two bars have height 0,
        // the left one covers x 0 to 99 and the right one x 900 to 999.
        const SDL_Rect bars[4] = {{0, 0, surface->w, layout.y},
                                  {0, bottom, surface->w, surface->h - bottom},
                                  {0, layout.y, layout.x, layout.height},
                                  {right, layout.y, surface->w - right, layout.height}};
        SDL_FillRects(surface, bars, 4, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    const SDL_PixelFormat& f = *surface->format;
    // The target begins at the picture's top left pixel. The pitch counts bytes, so rows are
    // stepped before the cast and layout.x after it, in whole pixels; the check for 4 bytes per
    // pixel makes both this and pitch / 4 hold.
    const Target target{reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                         static_cast<std::ptrdiff_t>(layout.y) * surface->pitch) +
                            layout.x,
                        surface->pitch / 4, f.Rshift, f.Gshift, f.Bshift, f.Amask};
    const std::vector<std::pair<int, int>>& runs = scaler_.draw(pixels, changedRows, all, target);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (all) {
        SDL_UpdateWindowSurface(window_);
        return true;
    }
    if (runs.empty()) return false;
    updateRects_.clear();
    // Runs are half-open and count from the picture's top: with layout.y 60, the run 10 to 14
    // becomes a rectangle at y 70, 4 rows high.
    for (const auto& [begin, end] : runs) updateRects_.push_back({layout.x, layout.y + begin, layout.width, end - begin});
    SDL_UpdateWindowSurfaceRects(window_, updateRects_.data(), static_cast<int>(updateRects_.size()));
    return true;
}

}  // namespace

std::unique_ptr<Presenter> makeCpuPresenter(SDL_Window* window) {
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return nullptr;
    return std::make_unique<CpuPresenter>(window);
}
