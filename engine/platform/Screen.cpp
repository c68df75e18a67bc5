#include "engine/platform/Screen.h"

namespace engine {
namespace {
struct ScreenState {
    int width = 640;
    int height = 1200;
    float dpi = 320.0f;
};
ScreenState& S() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
void Screen::SetSize(int w, int h) {
    if (w > 0) S().width = w;
    if (h > 0) S().height = h;
}
void Screen::SetDpi(float d) {
    if (d > 0.0f) S().dpi = d;
}
void Screen::ResetState() { S() = ScreenState{}; }

}  // namespace engine
