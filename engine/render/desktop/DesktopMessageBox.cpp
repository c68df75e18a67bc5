#include "engine/render/desktop/DesktopMessageBox.h"

#include <SDL2/SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/desktop/XErrorHandlers.h"
#include "engine/ui/text/Font.h"

namespace engine {

namespace {

constexpr int kWidth = 420;
constexpr int kPadding = 24;
constexpr int kFontSize = 17;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 36;
constexpr int kButtonBottom = 20;
constexpr SDL_Color kInk{32, 32, 36, 255};
constexpr SDL_Color kPaper{246, 246, 248, 255};
constexpr SDL_Color kButtonFill{52, 120, 246, 255};
constexpr SDL_Color kButtonPressed{36, 92, 200, 255};
constexpr SDL_Color kButtonInk{255, 255, 255, 255};

/// The code point at text[at] and the byte after it (a broken sequence counts as one byte).
char32_t Decode(const std::string& text, size_t at, size_t& next)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (at + length > text.size()) length = 1;
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) cp = (cp << 6) | (byte(at + i) & 0x3F);
    next = at + length;
    return cp;
}

bool IsWide(char32_t cp)
{
    return cp >= 0x2E80;
}

/// Chinese punctuation that never begins a line.
bool ClosesALine(char32_t cp)
{
    switch (cp) {
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF09:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF01:
    case 0xFF1F:
    case 0x300B:
    case 0x300D: return true;
    default: return false;
    }
}

int WidthOf(TTF_Font* font, const std::string& text)
{
    int w = 0, h = 0;
    return text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0 ? 0 : w;
}

/// The text in lines no wider than width: broken at new lines, after spaces, and between Chinese
/// characters (never before the punctuation that closes a phrase).
std::vector<std::string> Wrap(TTF_Font* font, const std::string& text, int width)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string paragraph = text.substr(start, end - start);
        size_t lineStart = 0;
        while (lineStart < paragraph.size()) {
            size_t at = lineStart, lastBreak = std::string::npos, lastEnd = lineStart;
            char32_t previous = 0;
            while (at < paragraph.size()) {
                size_t next = 0;
                const char32_t cp = Decode(paragraph, at, next);
                if (at > lineStart && !ClosesALine(cp) && (previous == U' ' || IsWide(cp) || IsWide(previous)))
                    lastBreak = at;
                if (WidthOf(font, paragraph.substr(lineStart, next - lineStart)) > width && at > lineStart) break;
                lastEnd = next;
                previous = cp;
                at = next;
            }
            size_t cut = at >= paragraph.size() ? paragraph.size() : lastBreak != std::string::npos ? lastBreak : lastEnd;
            std::string line = paragraph.substr(lineStart, cut - lineStart);
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line);
            lineStart = cut;
            while (lineStart < paragraph.size() && paragraph[lineStart] == ' ') ++lineStart;
        }
        if (paragraph.empty()) lines.emplace_back();
        start = end + 1;
    }
    return lines;
}

/// One line drawn into a texture; null when it is empty or cannot be drawn.
SDL_Texture* LineTexture(SDL_Renderer* renderer, TTF_Font* font, const std::string& text, SDL_Color ink, int& w, int& h)
{
    w = h = 0;
    if (text.empty()) return nullptr;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), ink);
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    w = surface->w;
    h = surface->h;
    SDL_FreeSurface(surface);
    return texture;
}

void Fill(SDL_Renderer* renderer, const SDL_Rect& rect, SDL_Color colour)
{
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRect(renderer, &rect);
}

bool Inside(const SDL_Rect& rect, int x, int y)
{
    const SDL_Point point{x, y};
    return SDL_PointInRect(&point, &rect) == SDL_TRUE;
}

/// The box drawn with the game's fonts; false when they or the window cannot be had.
bool ShowDrawn(const std::string& title, const std::string& text, const std::string& button, std::string* reason)
{
    TTF_Font* font = TTF_OpenFont(Font::kCjkFile, kFontSize);
    if (!font) font = TTF_OpenFont(Font::kLatinFile, kFontSize);
    if (!font) {
        if (reason) *reason = TTF_GetError();
        return false;
    }
    const std::vector<std::string> lines = Wrap(font, text, kWidth - 2 * kPadding);
    const int lineHeight = TTF_FontLineSkip(font) + 4;
    const int height = kPadding + static_cast<int>(lines.size()) * lineHeight + kPadding + kButtonHeight + kButtonBottom;
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, height, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) {
        if (reason) *reason = SDL_GetError();
        if (window) SDL_DestroyWindow(window);
        TTF_CloseFont(font);
        return false;
    }
    // Xlib's own handler ends the process at the first request on a box another program has
    // destroyed; here its destruction closes it, as its button does.
    XErrorHandlers::Install(window, nullptr);
    const Uint32 windowId = SDL_GetWindowID(window);
    const SDL_Rect buttonRect{(kWidth - kButtonWidth) / 2, height - kButtonBottom - kButtonHeight, kButtonWidth,
                              kButtonHeight};
    bool pressed = false, done = false;
    auto draw = [&] {
        SDL_SetRenderDrawColor(renderer, kPaper.r, kPaper.g, kPaper.b, kPaper.a);
        SDL_RenderClear(renderer);
        int y = kPadding;
        for (const std::string& line : lines) {
            int w = 0, h = 0;
            if (SDL_Texture* t = LineTexture(renderer, font, line, kInk, w, h)) {
                const SDL_Rect at{kPadding, y, w, h};
                SDL_RenderCopy(renderer, t, nullptr, &at);
                SDL_DestroyTexture(t);
            }
            y += lineHeight;
        }
        Fill(renderer, buttonRect, pressed ? kButtonPressed : kButtonFill);
        int w = 0, h = 0;
        if (SDL_Texture* t = LineTexture(renderer, font, button, kButtonInk, w, h)) {
            const SDL_Rect at{buttonRect.x + (buttonRect.w - w) / 2, buttonRect.y + (buttonRect.h - h) / 2, w, h};
            SDL_RenderCopy(renderer, t, nullptr, &at);
            SDL_DestroyTexture(t);
        }
        SDL_RenderPresent(renderer);
    };
    draw();
    while (!done) {
        SDL_Event e;
        if (XErrorHandlers::WindowGone()) break;
        if (!SDL_WaitEventTimeout(&e, 250)) {
            if (!XErrorHandlers::WindowGone())
                draw();  // an X server without a compositor keeps no picture of a covered window
            continue;
        }
        switch (e.type) {
        case SDL_QUIT: done = true; break;
        case SDL_SYSWMEVENT: XErrorHandlers::TakeEvent(e); break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != windowId) break;
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) done = true;
            else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) draw();
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER || e.key.keysym.sym == SDLK_ESCAPE ||
                e.key.keysym.sym == SDLK_SPACE)
                done = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && Inside(buttonRect, e.button.x, e.button.y)) {
                pressed = true;
                draw();
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) {
                done = pressed && Inside(buttonRect, e.button.x, e.button.y);
                pressed = false;
                draw();
            }
            break;
        default: break;
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_CloseFont(font);
    return true;
}

}  // namespace

bool DesktopMessageBox::ShowError(const std::string& title, const std::string& text, const std::string& button,
                                  std::string* reason)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (reason) *reason = SDL_GetError();
        return false;
    }
    // A driver that shows nothing (the headless runs' offscreen one) would wait for a click no one
    // can give.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string shown = driver ? driver : "";
    if (shown.empty() || shown == "offscreen" || shown == "dummy" || shown == "evdev") {
        if (reason) *reason = "no display (the video driver is \"" + shown + "\")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    bool done = false;
    if (TTF_Init() == 0) {
        done = ShowDrawn(title, text, button, reason);
        TTF_Quit();
    }
    // Without the game's fonts, the window system's own box (its fonts may lack the text's script).
    if (!done) done = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
    if (!done && reason && reason->empty()) *reason = SDL_GetError();
    // The window system stays loaded: the start ends right after its box, and unloading it
    // would leave what the library keeps for the process without the name of its library.
    return done;
}

}  // namespace engine
