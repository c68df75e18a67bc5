/*
 * Keeps one process-wide set of fog and ambient values behind static getters and setters, and
 * turns a view distance into a fog fraction. The calls share the single State that S() returns,
 * without a lock. The colour getters return references into it, so a later set or reset shows
 * through them.
 */
#include "engine/render/scene/RenderSettings.h"

#include <algorithm>

namespace engine {

namespace {
struct State {
    bool fog = false;
    FogMode mode = FogMode::Linear;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float start = 0.0f;
    float end = 300.0f;
    Color ambient{0.2f, 0.2f, 0.2f, 1.0f};
};
State& S()
{
    static State s;
    return s;
}
}  // namespace

bool RenderSettings::fog()
{
    return S().fog;
}
void RenderSettings::SetFog(bool on)
{
    S().fog = on;
}
FogMode RenderSettings::fogMode()
{
    return S().mode;
}
void RenderSettings::SetFogMode(FogMode m)
{
    S().mode = m;
}
const Color& RenderSettings::fogColor()
{
    return S().fogColor;
}
void RenderSettings::SetFogColor(const Color& c)
{
    S().fogColor = c;
}
float RenderSettings::fogStartDistance()
{
    return S().start;
}
void RenderSettings::SetFogStartDistance(float d)
{
    S().start = d;
}
float RenderSettings::fogEndDistance()
{
    return S().end;
}
void RenderSettings::SetFogEndDistance(float d)
{
    S().end = d;
}
const Color& RenderSettings::ambientLight()
{
    return S().ambient;
}
void RenderSettings::SetAmbientLight(const Color& c)
{
    S().ambient = c;
}

float RenderSettings::FogFactor(float distance)
{
    const State& s = S();
    if (!s.fog) return 0.0f;
    // A start at or past the end fogs everything beyond the start at once.
    if (s.end <= s.start) return distance >= s.start ? 1.0f : 0.0f;
    // With start 100 and end 300, distance 150 gives 50 / 200 = 0.25. The check above keeps the
    // divisor positive.
    return std::clamp((distance - s.start) / (s.end - s.start), 0.0f, 1.0f);
}

void RenderSettings::ResetState()
{
    // Takes the initialisers in State, so a new field that has one is reset too.
    S() = State{};
}

}  // namespace engine
