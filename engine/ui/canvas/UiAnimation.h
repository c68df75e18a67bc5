#pragma once
#include <memory>

#include "engine/tween/Tweener.h"
#include "engine/gfx/Color.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;

/// Registers the UI properties clips animate: CanvasGroup "alpha", Graphic/Image/Text "color"
/// (r g b a), Image "fillAmount" and "sprite". Called by RegisterUiTypes; idempotent.
void RegisterUiAnimProperties();

/// Tween shortcuts for UI components; the component is the target, so a tween dies with it.
class UiTweens {
public:
    static std::shared_ptr<Tweener<float>> Fade(CanvasGroup* group, float to, float duration);
    /// Fades the graphic's colour alpha.
    static std::shared_ptr<Tweener<float>> Fade(Graphic* graphic, float to, float duration);
    static std::shared_ptr<Tweener<glm::vec4>> ToColor(Graphic* graphic, const Color& to, float duration);
    static std::shared_ptr<Tweener<float>> FillAmount(Image* image, float to, float duration);
};

}  // namespace engine
