/*
 * Gives UI values two ways to be animated: properties registered by type and name for clips, and
 * tweens started from code. Both end in the same places, the component's setters or, for a
 * CanvasGroup, its public alpha. The tweens share one pattern: a getter and a setter that reach
 * the component through a Ref, with a fallback value when it is gone.
 */
#include "engine/ui/canvas/UiAnimation.h"

#include "engine/anim/AnimProperties.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/widgets/Image.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/text/Text.h"

namespace engine {

namespace {

glm::vec4 ToVec(const Color& c)
{
    return {c.r, c.g, c.b, c.a};
}
Color ToColor(const glm::vec4& v)
{
    return {v.x, v.y, v.z, v.w};
}

// Colours travel as a vec4 in the order r, g, b, a. G is the exact class, so the accessors need no
// cast.
template <class G>
void RegisterColor(const char* typeName)
{
    AnimProperties::RegisterVec4<G>(
        typeName, "color", [](G& g) { return ToVec(g.color()); }, [](G& g, const glm::vec4& v) { g.SetColor(ToColor(v)); });
}

}  // namespace

void RegisterUiAnimProperties()
{
    // A plain write is enough: the group's PollSettings compares alpha with its last value and
    // marks the change.
    AnimProperties::RegisterFloat<CanvasGroup>(
        "CanvasGroup", "alpha", [](CanvasGroup& g) { return g.alpha; }, [](CanvasGroup& g, float a) { g.alpha = a; });
    // Registered once per type name, as a clip may address the colour through Graphic, Image or
    // Text.
    RegisterColor<Graphic>("Graphic");
    RegisterColor<Image>("Image");
    RegisterColor<Text>("Text");
    AnimProperties::RegisterFloat<Image>(
        "Image", "fillAmount", [](Image& i) { return i.fillAmount(); }, [](Image& i, float v) { i.SetFillAmount(v); });
    AnimProperties::RegisterAsset<Image, Sprite>("Image", "sprite",
                                                 [](Image& i, const std::shared_ptr<Sprite>& s) { i.SetSprite(s); });
}

std::shared_ptr<Tweener<float>> UiTweens::Fade(CanvasGroup* group, float to, float duration)
{
    Ref<CanvasGroup> ref(group);
    return Tweens::To<float>(
        [ref] {
            CanvasGroup* g = ref.Get();
            return g ? g->alpha : 0.0f;
        },
        [ref](const float& a) {
            if (CanvasGroup* g = ref.Get()) g->alpha = a;
        },
        to, duration, group);
}

std::shared_ptr<Tweener<float>> UiTweens::Fade(Graphic* graphic, float to, float duration)
{
    Ref<Graphic> ref(graphic);
    return Tweens::To<float>(
        [ref] {
            Graphic* g = ref.Get();
            return g ? g->color().a : 0.0f;
        },
        [ref](const float& a) {
            if (Graphic* g = ref.Get()) {
                // The colour is read anew at each step and only its alpha replaced, so r, g and b
                // may change while the fade runs.
                Color c = g->color();
                c.a = a;
                g->SetColor(c);
            }
        },
        to, duration, graphic);
}

std::shared_ptr<Tweener<glm::vec4>> UiTweens::ToColor(Graphic* graphic, const Color& to, float duration)
{
    Ref<Graphic> ref(graphic);
    return Tweens::To<glm::vec4>(
        [ref] {
            Graphic* g = ref.Get();
            return g ? ToVec(g->color()) : glm::vec4(0);
        },
        [ref](const glm::vec4& v) {
            // The qualification is needed: inside this member function a bare ToColor would find
            // UiTweens::ToColor first.
            if (Graphic* g = ref.Get()) g->SetColor(engine::ToColor(v));
        },
        ToVec(to), duration, graphic);
}

std::shared_ptr<Tweener<float>> UiTweens::FillAmount(Image* image, float to, float duration)
{
    Ref<Image> ref(image);
    return Tweens::To<float>(
        [ref] {
            Image* i = ref.Get();
            return i ? i->fillAmount() : 0.0f;
        },
        [ref](const float& v) {
            if (Image* i = ref.Get()) i->SetFillAmount(v);
        },
        to, duration, image);
}

}  // namespace engine
