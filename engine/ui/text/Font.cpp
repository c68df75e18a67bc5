/*
 * Builds the default font on the first call and shares that object from then on.
 */
#include "engine/ui/text/Font.h"

namespace engine {

std::shared_ptr<Font> Font::Default()
{
    static std::shared_ptr<Font> f = [] {
        auto font = std::make_shared<Font>(kLatinFile);
        font->SetPath("Fonts/DejaVuSans");
        return font;
    }();
    return f;
}

}  // namespace engine
