// The frame through SDL's renderer: palette to colours in a streaming
// texture, enlarged by whole factors on a render target, the remaining
// fraction filtered on the way to the window.
#include <algorithm>

#include "platform/screen.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/presenter.h"

namespace {

// Packs a colour as the 32-bit value of ARGB8888 with full opacity: red 170, green 85, blue 0
// gives 0xFFAA5500.
std::uint32_t argb(const Rgb& c) {
    return 0xFF000000u | static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b;
}

// Owns the renderer it is given and both textures. The textures are made on demand by show() and
// dropped on device loss, while the renderer stays until the end.
class RendererPresenter : public Presenter {
public:
    explicit RendererPresenter(SDL_Renderer* renderer)
        : renderer_(renderer), targetsWork_(SDL_RenderTargetSupported(renderer) == SDL_TRUE) {
        for (std::size_t i = 0; i < 16; ++i) colours_[i] = argb(kPalette[i]);
    }
    ~RendererPresenter() override {
        // The textures go first: destroying a renderer frees its textures too, and the pointers
        // held here would then be dangling.
        dropTextures();
        SDL_DestroyRenderer(renderer_);
    }
    RendererPresenter(const RendererPresenter&) = delete;
    RendererPresenter& operator=(const RendererPresenter&) = delete;

    bool show(const std::uint8_t* pixels, int width, int height, const std::vector<bool>&, bool) override;
    void deviceLost() override { dropTextures(); }

private:
    void dropTextures() {
        if (stage_ != nullptr) SDL_DestroyTexture(stage_);
        if (source_ != nullptr) SDL_DestroyTexture(source_);
        // Null is what makes makeTextures() build them again on the next frame.
        stage_ = source_ = nullptr;
    }
    bool makeTextures(int sourceWidth, int sourceHeight, int stageWidth, int stageHeight);

    SDL_Renderer* renderer_;
    SDL_Texture* source_ = nullptr;  // the framebuffer in colours, at its own size
    SDL_Texture* stage_ = nullptr;   // enlarged by whole factors
    int sourceWidth_ = 0, sourceHeight_ = 0, stageWidth_ = 0, stageHeight_ = 0;
    // May turn false when a stage cannot be made, and never turns true again.
    bool targetsWork_;
    std::uint32_t colours_[16];
};

// Makes only what is missing or has the wrong size, so frames of an unchanged layout reuse both
// textures. False means there is no source texture and nothing can be shown; the null pointer left
// behind makes the next frame try again.
bool RendererPresenter::makeTextures(int sourceWidth, int sourceHeight, int stageWidth, int stageHeight) {
    if (source_ == nullptr || sourceWidth != sourceWidth_ || sourceHeight != sourceHeight_) {
        if (source_ != nullptr) SDL_DestroyTexture(source_);
        source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, sourceWidth,
                                    sourceHeight);
        sourceWidth_ = sourceWidth;
        sourceHeight_ = sourceHeight;
        if (source_ == nullptr) return false;
    }
    if (targetsWork_ && (stage_ == nullptr || stageWidth != stageWidth_ || stageHeight != stageHeight_)) {
        if (stage_ != nullptr) SDL_DestroyTexture(stage_);
        stage_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, stageWidth,
                                   stageHeight);
        stageWidth_ = stageWidth;
        stageHeight_ = stageHeight;
        // Not a failure of the frame: show() then stretches the source texture straight to the
        // picture.
        if (stage_ == nullptr) targetsWork_ = false;
        else SDL_SetTextureScaleMode(stage_, SDL_ScaleModeLinear);
    }
    return true;
}

// The renderer redraws the whole window each time; the changed rows do not matter.
bool RendererPresenter::show(const std::uint8_t* pixels, int width, int height, const std::vector<bool>&, bool) {
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0 || outW <= 0 || outH <= 0) return false;
    const PictureLayout layout = pictureLayout(outW, outH, width, height);
    if (!makeTextures(width, height, layout.stageWidth, layout.stageHeight)) return false;

    void* texels = nullptr;
    int pitch = 0;
    // A locked streaming texture is for writing only and need not hold the last frame, so every
    // row is written below.
    if (SDL_LockTexture(source_, nullptr, &texels, &pitch) != 0) return false;
    for (int y = 0; y < height; ++y) {
        // The pitch is in bytes and may be larger than 4 * width, so each row is found through it.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(texels) + y * pitch);
        const std::uint8_t* from = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        // The mask keeps the index inside the 16 colours: 17 would be drawn as 1.
        for (int x = 0; x < width; ++x) row[x] = colours_[from[x] & 15];
    }
    SDL_UnlockTexture(source_);

    const SDL_Rect picture{layout.x, layout.y, layout.width, layout.height};
    SDL_Texture* shown = source_;
    // A 320x200 frame in a 1280x960 window has factors 4 and 4, so its stage is 1280x800 and not
    // exact: the stage is filled with sharp pixels and only the stretch from 800 to 960 rows is
    // filtered.
    if (layout.exact || !targetsWork_) {
        // Whole factors only: nearest-neighbour straight to the picture. (Without
        // render targets the fraction is filtered along with them.)
        SDL_SetTextureScaleMode(source_, layout.exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    } else {
        SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
        SDL_SetRenderTarget(renderer_, stage_);
        // Covers the whole stage, so the stage needs no clearing first.
        SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
        shown = stage_;
    }
    // Back to the window before the clear, which would otherwise wipe the stage just drawn.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Paints the black bars as well; after a present the back buffer's content cannot be relied
    // on.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, shown, nullptr, &picture);
    SDL_RenderPresent(renderer_);
    return true;
}

}  // namespace

std::unique_ptr<Presenter> makeRendererPresenter(SDL_Window* window, std::string& why) {
    // No vsync: showing a frame never holds up the game.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        why = SDL_GetError();
        return nullptr;
    }
    // The renderer now belongs to the presenter, which destroys it; the window stays the caller's
    // and has to outlive it.
    return std::make_unique<RendererPresenter>(renderer);
}
