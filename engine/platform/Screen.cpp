/*
 * Holds the screen and window metrics in one static state that the setters change and the getters
 * read. Sizes and density that are not positive are ignored, which keeps the divisors in ToWindow
 * above zero.
 */
#include "engine/platform/Screen.h"

namespace engine {
namespace {
struct ScreenState {
    int width = 640;
    int height = 1200;
    float dpi = 320.0f;
    int windowWidth = 0;  // 0: the screen's size
    int windowHeight = 0;
};
ScreenState& S()
{
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::width()
{
    return S().width;
}
int Screen::height()
{
    return S().height;
}
float Screen::dpi()
{
    return S().dpi;
}
int Screen::windowWidth()
{
    return S().windowWidth > 0 ? S().windowWidth : S().width;
}
int Screen::windowHeight()
{
    return S().windowHeight > 0 ? S().windowHeight : S().height;
}
void Screen::ToWindow(float x, float y, float& windowX, float& windowY)
{
    // Scales by window over screen and flips y: with a 640 x 1200 screen in a 320 x 600 window,
    // (320, 1200) becomes (160, 0).
    windowX = x * static_cast<float>(windowWidth()) / static_cast<float>(S().width);
    windowY = (static_cast<float>(S().height) - y) * static_cast<float>(windowHeight()) / static_cast<float>(S().height);
}
void Screen::SetWindowSize(int w, int h)
{
    if (w > 0) S().windowWidth = w;
    if (h > 0) S().windowHeight = h;
}
void Screen::SetSize(int w, int h)
{
    if (w > 0) S().width = w;
    if (h > 0) S().height = h;
}
void Screen::SetDpi(float d)
{
    if (d > 0.0f) S().dpi = d;
}
void Screen::ResetState()
{
    S() = ScreenState{};
}

}  // namespace engine
