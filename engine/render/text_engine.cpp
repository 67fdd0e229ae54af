// The text engine on SDL2_ttf: a regular and a bold face found on the system, opened per
// pixel size on demand, with rasterised strings kept in a bounded cache.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/lru_cache.h"
#include "engine/render/text.h"
#include "engine/render/text_key.h"

namespace ff {
namespace {

// Measures and rasterises text through SDL_ttf. create() picks the font files with findFont() and
// hands them to a TtfTextEngine, which opens each pixel size and weight when first asked for.
// measure() and rasterize() both go through fontFor(), and both round sizes with fontPixels(), so
// a measured width belongs to the same face that is drawn. Open fonts and finished images sit in
// two separate caches that these calls update.
struct FontFiles {
    std::filesystem::path regular;
    std::filesystem::path bold;  // empty: the regular face with a synthetic bold style
};

// Regular and bold faces in the places Debian's font packages install them.
const std::vector<FontFiles>& systemFonts() {
    static const std::vector<FontFiles> fonts{
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
         "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
        {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
         "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"},
        {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
         "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"},
        {"/usr/share/fonts/truetype/freefont/FreeSans.ttf",
         "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf"},
        {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
         "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"},
    };
    return fonts;
}

// The setting wins outright: a path that is not a file throws instead of falling back to the
// system fonts, while an empty value counts as unset. Otherwise the first entry whose regular file
// exists is taken, even if its bold file is missing.
FontFiles findFont() {
    if (const char* setting = std::getenv("FIVEFOLD_FONT"); setting && *setting) {
        // The setting names one file, so the bold path stays empty and open() makes bold
        // synthetically.
        if (std::filesystem::is_regular_file(setting)) return {setting, {}};
        throw FontError(std::string("no font found: FIVEFOLD_FONT names ") + setting +
                        ", which is not a file");
    }
    std::string looked;
    for (const FontFiles& f : systemFonts()) {
        if (std::filesystem::is_regular_file(f.regular))
            return {f.regular,
                    std::filesystem::is_regular_file(f.bold) ? f.bold : std::filesystem::path()};
        looked += (looked.empty() ? "" : ", ") + f.regular.string();
    }
    throw FontError("no font found: FIVEFOLD_FONT is not set and none of these exist: " + looked);
}

struct CloseFont {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using FontPtr = std::unique_ptr<TTF_Font, CloseFont>;

struct FreeSurface {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, FreeSurface>;

// Holds SDL_ttf initialised for as long as an engine lives (it counts its users).
struct TtfLibrary {
    TtfLibrary() {
        // A constructor that throws never runs its destructor, so a failed start is not matched by
        // a TTF_Quit().
        if (TTF_Init() != 0)
            throw FontError(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    }
    ~TtfLibrary() { TTF_Quit(); }
    // A copy would call TTF_Quit() a second time for one TTF_Init().
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
};

// Converts to bytes in R, G, B, A order whatever the machine's endianness. It borrows the surface
// passed in and owns only the converted copy. A failed conversion gives an empty image.
Image toImage(SDL_Surface* rendered) {
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return {};
    Image image(rgba->w, rgba->h);
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    // Rows are copied one at a time because a surface's pitch may exceed its width times 4: a row
    // 3 pixels wide holds 12 bytes, but the next row starts at the pitch.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.pixel(0, y), pixels + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    return image;
}

class TtfTextEngine final : public TextEngine {
public:
    explicit TtfTextEngine(FontFiles files) : files_(std::move(files)) {
        open(12, false);  // fails here, naming the file, rather than at the first draw
    }

    glm::vec2 measure(std::string_view text, float pixelSize, bool bold) override {
        TTF_Font* font = fontFor(fontPixels(pixelSize), bold);
        int w = 0;
        int h = TTF_FontHeight(font);
        // The string copy supplies the terminating null that a string_view may lack. Empty text
        // skips the call and keeps width 0 with the font's line height, so an empty line still
        // takes up room.
        if (!text.empty() && TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h) != 0) w = 0;
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    Image rasterize(std::string_view text, float pixelSize, bool bold) override {
        // The key rounds the size, so requests for 15.6 and 16.2 pixels share one image at 16.
        TextKey key(text, pixelSize, bold);
        if (const Image* cached = rasters_.find(key)) return *cached;
        Image image;
        if (!text.empty()) {
            TTF_Font* font = fontFor(key.pixels, bold);
            SurfacePtr surface(
                TTF_RenderUTF8_Blended(font, key.text.c_str(), SDL_Color{255, 255, 255, 255}));
            if (surface)
                image = toImage(surface.get());
            else
                log::warn("cannot rasterise the text \"{}\" at {} px: {}", key.text, key.pixels,
                          TTF_GetError());
        }
        // Empty images are stored too, so text that fails to render is not retried, nor warned
        // about again, while its entry stays cached.
        return rasters_.insert(std::move(key), std::move(image));
    }

    const std::filesystem::path& fontPath() const override { return files_.regular; }

private:
    using FontKey = std::pair<int, bool>;

    FontPtr open(int pixels, bool bold) const {
        // The style is set on the opened font itself, which is why regular and bold need separate
        // cache entries even when both come from one file.
        const bool synthetic = bold && files_.bold.empty();
        const std::filesystem::path& path = bold && !synthetic ? files_.bold : files_.regular;
        FontPtr font(TTF_OpenFont(path.c_str(), pixels));
        if (!font) throw FontError("cannot open the font " + path.string() + ": " + TTF_GetError());
        if (synthetic) TTF_SetFontStyle(font.get(), TTF_STYLE_BOLD);
        return font;
    }

    // The cache owns the font, and evicting it closes it, so use the pointer before the next call
    // and do not store it.
    TTF_Font* fontFor(int pixels, bool bold) {
        const FontKey key{pixels, bold};
        if (FontPtr* font = fonts_.find(key)) return font->get();
        return fonts_.insert(key, open(pixels, bold)).get();
    }

    // Must stay declared before the caches: members are destroyed in reverse order, so the fonts
    // close before TTF_Quit() runs.
    TtfLibrary library_;
    FontFiles files_;
    LruCache<FontKey, FontPtr> fonts_{16};
    LruCache<TextKey, Image> rasters_{128};
};

}  // namespace

std::unique_ptr<TextEngine> TextEngine::create() {
    return std::make_unique<TtfTextEngine>(findFont());
}

}  // namespace ff
