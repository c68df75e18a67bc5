/*
 * Connects the UI classes to reflection and loading: it tells how special field types are read
 * from and written to JSON, names the enums, lists the components' members, and supplies loaders
 * for sprites, fonts and materials. The FieldTraits specializations stand first because they must
 * be declared before the registrations below use them. RegisterUiTypes is the entry point; it runs
 * the registrations in order, then hooks event processing and canvas updates into the frame
 * phases. Rectangle blocks take a route of their own, through a reader and writer pair instead of
 * reflected fields.
 */
#include "engine/ui/canvas/UiTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/ui/canvas/UiAnimation.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/reflect/Reflect.h"
#include "engine/resources/AssetLoaders.h"
#include "engine/resources/TransformBlockReaders.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/layout/CanvasScaler.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "engine/ui/layout/HorizontalLayoutGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/RawImage.h"
#include "engine/ui/widgets/InputField.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "engine/ui/widgets/Mask.h"
#include "engine/gfx/Material.h"
#include "engine/ui/text/Outline.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Toggle.h"
#include "engine/ui/widgets/ToggleGroup.h"
#include "engine/ui/layout/VerticalLayoutGroup.h"

namespace engine {

// Accepts three or four numbers. The buffer starts as ones, so with three the alpha stays 1: [0.5,
// 0.25, 0] becomes (0.5, 0.25, 0, 1). Other shapes go to the four-number read, which decides
// whether they fail. Write gives four numbers, so the alpha is kept on the way back.
template <>
struct FieldTraits<Color> {
    static bool Read(Color& out, const Json& j, FieldContext& ctx)
    {
        float f[4] = {1, 1, 1, 1};
        if (j.is_array() && j.size() == 3) {
            if (!detail::ReadFloats(j, f, 3, ctx)) return false;
        } else if (!detail::ReadFloats(j, f, 4, ctx)) {
            return false;
        }
        // Assigned only after a successful read, so a rejected value leaves the field as it was.
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static Json Write(const Color& c, FieldContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
};

// The numbers are a corner and a size, not two corners: [10, 20, 30, 40] spans x from 10 to 40 and
// y from 20 to 60. The buffer has no initial values, so it may be used only once ReadFloats has
// returned true.
template <>
struct FieldTraits<Rect> {
    static bool Read(Rect& out, const Json& j, FieldContext& ctx)
    {
        float f[4];
        if (!detail::ReadFloats(j, f, 4, ctx)) return false;
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static Json Write(const Rect& r, FieldContext&) { return Json::array({r.x, r.y, r.width, r.height}); }
};

// The order is left, right, top, bottom, so [4, 8, 2, 6] means 4 on the left, 8 on the right, 2 at
// the top and 6 at the bottom. The shape is checked here, as the elements are read one by one as
// whole numbers and not through ReadFloats.
template <>
struct FieldTraits<RectOffset> {
    static bool Read(RectOffset& out, const Json& j, FieldContext& ctx)
    {
        if (!j.is_array() || j.size() != 4) {
            ctx.ReportError("expected [left, right, top, bottom]");
            return false;
        }
        out = {j[0].get<int>(), j[1].get<int>(), j[2].get<int>(), j[3].get<int>()};
        return true;
    }
    static Json Write(const RectOffset& r, FieldContext&) { return Json::array({r.left, r.right, r.top, r.bottom}); }
};

/// Materials: {"shader": name, "name": n} makes a fresh one; {"asset": path} loads a file.
template <>
struct FieldTraits<std::shared_ptr<Material>> {
    // null clears the material, which on a Graphic means the default UI material. "shader" is
    // tested before "asset", so an object that holds both builds a new material and never loads
    // the file.
    static bool Read(std::shared_ptr<Material>& out, const Json& j, FieldContext& ctx)
    {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        if (j.is_object() && j.contains("shader") && j["shader"].is_string()) {
            out = std::make_shared<Material>(j["shader"].get<std::string>());
            // The name is optional; one that is not a string is passed over and the material is
            // still made.
            if (j.contains("name") && j["name"].is_string()) out->SetMaterialName(j["name"].get<std::string>());
            return true;
        }
        if (j.is_object() && j.contains("asset") && j["asset"].is_string()) {
            // The cast gives null both when nothing was loaded and when the asset is of another
            // type, so the single test below covers both cases.
            out = std::dynamic_pointer_cast<Material>(ctx.LoadAsset(j["asset"].get<std::string>(), typeid(Material)));
            if (out) return true;
            ctx.ReportError("missing material \"" + j["asset"].get<std::string>() + "\"");
            return false;
        }
        ctx.ReportError("expected {\"shader\": name} or {\"asset\": path}");
        return false;
    }
    // Writes a form that Read accepts. A material with a path becomes a reference to that asset;
    // one without is written by shader and name alone. The path test comes before the shader form
    // because a material made from a file has a shader name as well.
    static Json Write(const std::shared_ptr<Material>& m, FieldContext&)
    {
        if (!m) return Json(nullptr);
        if (!m->path().empty()) return Json{{"asset", m->path()}};
        return Json{{"shader", m->shaderName()}, {"name", m->materialName()}};
    }
};

namespace {

// Strict reader for the pairs in a rectangle block. A wrong length or a non-number returns false
// and leaves out unchanged; the caller words the error, since it knows the key.
bool ReadVec2(const Json& v, glm::vec2& out)
{
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
}

// "rectTransform": anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta ([x, y]), z,
// rotation (Euler [x, y, z]), scale ([x, y, z]).
std::string ReadRectBlock(GameObject& go, const Json& block)
{
    // The object may still have a plain transform. The cast then gives null, and rt has to be
    // taken from AddComponent instead.
    auto* rt = dynamic_cast<RectTransform*>(go.transform());
    if (!rt) rt = go.AddComponent<RectTransform>();
    // These start from the current values, so a key missing from the block keeps its value. With a
    // pivot of (0.5, 0.5) and a block holding only "sizeDelta": [100, 40], sd becomes (100, 40)
    // and the pivot goes back to SetLayout as it was.
    glm::vec2 amin = rt->anchorMin(), amax = rt->anchorMax(), pivot = rt->pivot(), ap = rt->anchoredPosition(),
              sd = rt->sizeDelta();
    for (auto it = block.begin(); it != block.end(); ++it) {
        const std::string& k = it.key();
        glm::vec2* target = k == "anchorMin"          ? &amin
                            : k == "anchorMax"        ? &amax
                            : k == "pivot"            ? &pivot
                            : k == "anchoredPosition" ? &ap
                            : k == "sizeDelta"        ? &sd
                                                      : nullptr;
        // A target is found only for the five [x, y] keys. It points at a local copy, so these
        // values reach the transform after the loop and not while keys are being read.
        if (target) {
            if (!ReadVec2(*it, *target)) return "'" + k + "' must be [x, y]";
        } else if (k == "z") {
            if (!it->is_number()) return "'z' must be a number";
            // This key sets one coordinate only, so x and y are read first and written back
            // unchanged.
            glm::vec3 lp = rt->localPosition();
            rt->SetLocalPosition({lp.x, lp.y, it->get<float>()});
        } else if (k == "rotation" || k == "scale") {
            if (!it->is_array() || it->size() != 3) return "'" + k + "' must be [x, y, z]";
            glm::vec3 v{(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
            // The angles are turned into a quaternion, the form SetLocalRotation takes; a scale
            // needs no conversion.
            if (k == "rotation") rt->SetLocalRotation(Transform::EulerToQuat(v));
            else rt->SetLocalScale(v);
        } else {
            // An unknown key is an error and is not skipped, so a misspelt name is reported
            // instead of quietly leaving the old value in place.
            return "unknown key '" + k + "' in 'rectTransform'";
        }
    }
    // The five values are handed over together once the loop is done, so their order in the block
    // does not matter, and a bad key returns before this call is reached.
    rt->SetLayout(amin, amax, pivot, ap, sd);
    // An empty string means success; anything else returned above is the error message.
    return "";
}

// Counterpart of ReadRectBlock. It writes the same keys the reader knows, and the two must be
// changed together: a key added only here would be refused as unknown on reading. For a plain
// transform it returns false and leaves block untouched.
bool WriteRectBlock(const GameObject& go, Json& block)
{
    auto* rt = dynamic_cast<const RectTransform*>(go.transform());
    if (!rt) return false;
    auto v2 = [](glm::vec2 v) { return Json::array({v.x, v.y}); };
    block = Json::object();
    block["anchorMin"] = v2(rt->anchorMin());
    block["anchorMax"] = v2(rt->anchorMax());
    block["pivot"] = v2(rt->pivot());
    block["anchoredPosition"] = v2(rt->anchoredPosition());
    block["sizeDelta"] = v2(rt->sizeDelta());
    block["z"] = rt->localPosition().z;
    // The rotation leaves as Euler angles in x, y, z order, which is what the reader passes to
    // EulerToQuat.
    glm::vec3 e = rt->localEulerAngles(), s = rt->localScale();
    block["rotation"] = Json::array({e.x, e.y, e.z});
    block["scale"] = Json::array({s.x, s.y, s.z});
    return true;
}

// PNG size from its header (the renderer decodes the pixels).
bool PngSize(const std::filesystem::path& file, int& w, int& h)
{
    // The first 24 bytes are enough: 8 of signature, 8 for the length and type of the first chunk,
    // then 4 each for width and height. A shorter file fails the read, and w and h keep their
    // values.
    std::ifstream in(file, std::ios::binary);
    unsigned char b[24];
    if (!in.read(reinterpret_cast<char*>(b), 24)) return false;
    if (b[0] != 0x89 || b[1] != 'P' || b[2] != 'N' || b[3] != 'G') return false;
    // PNG stores numbers with the highest byte first, so the bytes 0, 0, 1, 44 give 1 * 256 + 44 =
    // 300. Building the value with shifts works the same whatever the byte order of the machine.
    w = (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19];
    h = (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23];
    return true;
}

// Makes a sprite from a whole picture or from a JSON description that names a texture and a
// rectangle in it. Only ".png" takes the first branch; other extensions are read as JSON. On both,
// the texture receives a path and a size but no pixels. Failure returns nullptr with the reason in
// error.
std::shared_ptr<Asset> LoadSprite(const AssetSource& src, std::string& error)
{
    auto sprite = std::make_shared<Sprite>();
    auto tex = std::make_shared<Texture2D>();
    if (src.extension == ".png") {
        int w = 0, h = 0;
        if (!PngSize(src.file, w, h)) {
            error = "not a PNG file";
            return nullptr;
        }
        // The header's size serves twice, for the texture and for a rectangle that covers it
        // fully: a 64 by 32 picture gives (0, 0, 64, 32).
        tex->SetSize(w, h);
        tex->SetPath(src.resourcePath);
        sprite->SetTexturePath(src.resourcePath);
        sprite->SetRect({0, 0, static_cast<float>(w), static_cast<float>(h)});
    } else {
        std::string text;
        if (!AssetLoaders::ReadFile(src.file, text)) {
            error = "cannot read file";
            return nullptr;
        }
        // With exceptions switched off, malformed text yields a discarded value. That is not an
        // object either, so one test catches broken JSON as well as valid JSON of another kind.
        Json j = Json::parse(text, nullptr, false);
        if (!j.is_object()) {
            error = "sprite file is not a JSON object";
            return nullptr;
        }
        // The path is stored on both the sprite and its texture; a description without the key
        // gives an empty path and no error.
        std::string texPath = j.value("texture", std::string());
        sprite->SetTexturePath(texPath);
        tex->SetPath(texPath);
        // Returns def unless the key holds an array of exactly four elements, so a missing
        // "border" simply becomes four zeros.
        auto f4 = [&](const char* key, glm::vec4 def) {
            // The conditional yields a temporary, and binding it to a const reference keeps it
            // alive until the lambda returns.
            const Json& v = j.contains(key) ? j[key] : Json();
            if (!v.is_array() || v.size() != 4) return def;
            return glm::vec4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>());
        };
        glm::vec4 r = f4("rect", {0, 0, 0, 0});
        // Without explicit sizes the texture is taken to end where the rectangle ends: "rect" [10,
        // 20, 30, 40] gives 10 + 30 = 40 wide and 20 + 40 = 60 high. That is the smallest size
        // that holds the rectangle, so a description of a larger texture has to state textureWidth
        // and textureHeight.
        tex->SetSize(j.value("textureWidth", static_cast<int>(r.x + r.z)),
                     j.value("textureHeight", static_cast<int>(r.y + r.w)));
        sprite->SetRect({r.x, r.y, r.z, r.w});
        sprite->SetBorder(f4("border", glm::vec4(0.0f)));
        // There is no fallback value here: without a two-element pivot the sprite keeps the one it
        // was constructed with.
        if (j.contains("pivot") && j["pivot"].is_array() && j["pivot"].size() == 2)
            sprite->SetNormalizedPivot({j["pivot"][0].get<float>(), j["pivot"][1].get<float>()});
        sprite->SetPixelsPerUnit(j.value("pixelsPerUnit", 100.0f));
    }
    sprite->SetTexture(tex);
    return sprite;
}

// Sets no error of its own, hence the unnamed parameter. The path is made absolute so that a later
// change of the working directory cannot make it point elsewhere.
std::shared_ptr<Asset> LoadFont(const AssetSource& src, std::string&)
{
    return std::make_shared<Font>(std::filesystem::absolute(src.file).string());
}

// Both keys are optional. An empty object {} is valid and gives a material with the default UI
// shader and an empty name; a file that cannot be read, or whose text is not a JSON object,
// returns nullptr with error set.
std::shared_ptr<Asset> LoadMaterial(const AssetSource& src, std::string& error)
{
    std::string text;
    if (!AssetLoaders::ReadFile(src.file, text)) {
        error = "cannot read file";
        return nullptr;
    }
    Json j = Json::parse(text, nullptr, false);
    if (!j.is_object()) {
        error = "material file is not a JSON object";
        return nullptr;
    }
    auto m = std::make_shared<Material>(j.value("shader", std::string(Material::kDefaultUiShader)));
    m->SetMaterialName(j.value("name", std::string()));
    return m;
}

// Pairs enum values with their text names. The table name is mostly the C++ enum's own, but
// Image::Type goes by "ImageType", Slider::Direction by "SliderDirection" and
// GridLayoutGroup::Axis by "GridAxis". The lists are written by hand, so a value added to one of
// these enums has no name until it is added here too.
void RegisterEnums()
{
    ReflectEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                           {"UpperCenter", TextAnchor::UpperCenter},
                                           {"UpperRight", TextAnchor::UpperRight},
                                           {"MiddleLeft", TextAnchor::MiddleLeft},
                                           {"MiddleCenter", TextAnchor::MiddleCenter},
                                           {"MiddleRight", TextAnchor::MiddleRight},
                                           {"LowerLeft", TextAnchor::LowerLeft},
                                           {"LowerCenter", TextAnchor::LowerCenter},
                                           {"LowerRight", TextAnchor::LowerRight}});
    ReflectEnum<Canvas::RenderMode>("RenderMode", {{"ScreenSpaceOverlay", Canvas::RenderMode::ScreenSpaceOverlay},
                                                   {"ScreenSpaceCamera", Canvas::RenderMode::ScreenSpaceCamera},
                                                   {"WorldSpace", Canvas::RenderMode::WorldSpace}});
    ReflectEnum<CanvasScaler::ScaleMode>("ScaleMode",
                                         {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                                          {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}});
    ReflectEnum<CanvasScaler::ScreenMatchMode>("ScreenMatchMode",
                                               {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
                                                {"Expand", CanvasScaler::ScreenMatchMode::Expand},
                                                {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}});
    ReflectEnum<Image::Type>("ImageType", {{"Simple", Image::Type::Simple},
                                           {"Sliced", Image::Type::Sliced},
                                           {"Tiled", Image::Type::Tiled},
                                           {"Filled", Image::Type::Filled}});
    ReflectEnum<Image::FillMethod>("FillMethod", {{"Horizontal", Image::FillMethod::Horizontal},
                                                  {"Vertical", Image::FillMethod::Vertical},
                                                  {"Radial90", Image::FillMethod::Radial90},
                                                  {"Radial180", Image::FillMethod::Radial180},
                                                  {"Radial360", Image::FillMethod::Radial360}});
    // The two wrap modes are separate enums that share the name "Overflow". "Wrap" belongs only to
    // the horizontal one and "Truncate" only to the vertical one, so the two fields do not accept
    // the same set of names.
    ReflectEnum<HorizontalWrapMode>("HorizontalWrapMode",
                                    {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
    ReflectEnum<VerticalWrapMode>("VerticalWrapMode",
                                  {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});
    ReflectEnum<Text::FontStyle>("FontStyle", {{"Normal", Text::FontStyle::Normal},
                                               {"Bold", Text::FontStyle::Bold},
                                               {"Italic", Text::FontStyle::Italic},
                                               {"BoldAndItalic", Text::FontStyle::BoldAndItalic}});
    ReflectEnum<Selectable::Transition>("Transition", {{"None", Selectable::Transition::None},
                                                       {"ColorTint", Selectable::Transition::ColorTint},
                                                       {"SpriteSwap", Selectable::Transition::SpriteSwap},
                                                       {"Animation", Selectable::Transition::Animation}});
    ReflectEnum<Slider::Direction>("SliderDirection", {{"LeftToRight", Slider::Direction::LeftToRight},
                                                       {"RightToLeft", Slider::Direction::RightToLeft},
                                                       {"BottomToTop", Slider::Direction::BottomToTop},
                                                       {"TopToBottom", Slider::Direction::TopToBottom}});
    ReflectEnum<InputField::ContentType>("ContentType", {{"Standard", InputField::ContentType::Standard},
                                                         {"IntegerNumber", InputField::ContentType::IntegerNumber},
                                                         {"DecimalNumber", InputField::ContentType::DecimalNumber},
                                                         {"Alphanumeric", InputField::ContentType::Alphanumeric}});
    ReflectEnum<ScrollRect::MovementType>("MovementType", {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                                           {"Elastic", ScrollRect::MovementType::Elastic},
                                                           {"Clamped", ScrollRect::MovementType::Clamped}});
    ReflectEnum<GridLayoutGroup::Corner>("Corner", {{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                                                    {"UpperRight", GridLayoutGroup::Corner::UpperRight},
                                                    {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
                                                    {"LowerRight", GridLayoutGroup::Corner::LowerRight}});
    ReflectEnum<GridLayoutGroup::Axis>(
        "GridAxis", {{"Horizontal", GridLayoutGroup::Axis::Horizontal}, {"Vertical", GridLayoutGroup::Axis::Vertical}});
    ReflectEnum<GridLayoutGroup::Constraint>("Constraint",
                                             {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                                              {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                                              {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
    ReflectEnum<ContentSizeFitter::FitMode>("FitMode", {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                                                        {"MinSize", ContentSizeFitter::FitMode::MinSize},
                                                        {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});
}

// Adds the properties common to graphics to the description of T, which must have Graphic's
// accessors for colour, raycast target and material.
template <class T>
void GraphicFields(Reflect<T>& r)
{
    // As r depends on T, the word template is required; without it the < would be parsed as a
    // comparison. The setters are used because they also mark the change: SetColor flags the mesh
    // dirty, while a bare write to the colour would leave the old mesh in use.
    r.template Property<Color>(
         "color", [](const T& g) { return g.color(); }, [](T& g, Color c) { g.SetColor(c); })
        .template Property<bool>(
            "raycastTarget", [](const T& g) { return g.raycastTarget(); }, [](T& g, bool v) { g.SetRaycastTarget(v); })
        .template Property<std::shared_ptr<Material>>(
            "material", [](const T& g) { return g.material(); },
            [](T& g, std::shared_ptr<Material> m) { g.SetMaterial(std::move(m)); });
}

// T must be Selectable or derive from it, since the two Field calls point at Selectable's own
// members. Those are written directly, while interactable goes through its setter.
template <class T>
void SelectableFields(Reflect<T>& r)
{
    r.template Property<bool>(
         "interactable", [](const T& s) { return s.interactable(); }, [](T& s, bool v) { s.SetInteractable(v); })
        .Field("transition", &Selectable::transition)
        .Field("targetGraphic", &Selectable::targetGraphic);
}

// Describes the components, each with its base and its own members. Field points at a public
// member, Property goes through a getter and a setter, and MethodFn exposes a call. Within this
// function a base stands before the types that name it, such as Graphic before Image and
// ScrollRect before LoopScrollRect; keep to that when adding one. The strings are names separate
// from the C++ ones, so changing a string breaks data that uses the old name, while renaming a
// member does not.
void RegisterComponents()
{
    // Lists no fields, because its layout values come through the "rectTransform" block that
    // RegisterUiTypes registers.
    Reflect<RectTransform>("RectTransform").Base<Transform>();
    Reflect<Camera>("Camera")
        .Base<Behaviour>()
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("rect", &Camera::rect);
    Reflect<UiElement>("UiElement").Base<Behaviour>();
    Reflect<Canvas>("Canvas")
        .Base<UiElement>()
        .Field("renderMode", &Canvas::renderMode)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("sortingOrder", &Canvas::sortingOrder);
    Reflect<CanvasScaler>("CanvasScaler")
        .Base<UiElement>()
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    // Plain fields are enough here. CanvasGroup watches its settings, so the next poll finds a
    // value written through reflection and marks the change without a setter.
    Reflect<CanvasGroup>("CanvasGroup")
        .Base<UiElement>()
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    Reflect<RectMask2D>("RectMask2D").Base<UiElement>();
    Reflect<Mask>("Mask").Base<RectMask2D>().Field("showMaskGraphic", &Mask::showMaskGraphic);

    // This needs a named object, since GraphicFields takes a non-const reference and a temporary
    // cannot bind to it. Selectable is handled in the same way further down.
    Reflect<Graphic> g("Graphic");
    g.Base<UiElement>();
    GraphicFields(g);
    // A picture filled at run time (a camera's render texture): nothing to read from a template.
    Reflect<RawImage>("RawImage").Base<Graphic>();
    // Only Image's own properties are listed, as colour, material and raycastTarget belong to
    // Graphic. They go through setters, so the image can react to a change. SetNativeSize is
    // exposed as a call that ignores its arguments.
    Reflect<Image> img("Image");
    img.Base<Graphic>()
        .Property<std::shared_ptr<Sprite>>(
            "sprite", [](const Image& i) { return i.sprite(); },
            [](Image& i, std::shared_ptr<Sprite> s) { i.SetSprite(std::move(s)); })
        .Property<Image::Type>(
            "type", [](const Image& i) { return i.type(); }, [](Image& i, Image::Type t) { i.SetType(t); })
        .Property<Image::FillMethod>(
            "fillMethod", [](const Image& i) { return i.fillMethod(); },
            [](Image& i, Image::FillMethod m) { i.SetFillMethod(m); })
        .Property<int>(
            "fillOrigin", [](const Image& i) { return i.fillOrigin(); }, [](Image& i, int o) { i.SetFillOrigin(o); })
        .Property<float>(
            "fillAmount", [](const Image& i) { return i.fillAmount(); }, [](Image& i, float v) { i.SetFillAmount(v); })
        .Property<bool>(
            "fillClockwise", [](const Image& i) { return i.fillClockwise(); },
            [](Image& i, bool v) { i.SetFillClockwise(v); })
        .Property<bool>(
            "fillCenter", [](const Image& i) { return i.fillCenter(); }, [](Image& i, bool v) { i.SetFillCenter(v); })
        .Property<bool>(
            "preserveAspect", [](const Image& i) { return i.preserveAspect(); },
            [](Image& i, bool v) { i.SetPreserveAspect(v); })
        .MethodFn("SetNativeSize", [](Image& i, const Args&) { i.SetNativeSize(); });
    // The getter lambdas return by value, so a caller receives its own copy of the string or
    // shared pointer and changes the text only through a setter. supportRichText is the one member
    // here that is written directly.
    Reflect<Text>("Text")
        .Base<Graphic>()
        .Property<std::string>(
            "text", [](const Text& t) { return t.text(); }, [](Text& t, std::string s) { t.SetText(s); })
        .Property<std::shared_ptr<Font>>(
            "font", [](const Text& t) { return t.font(); },
            [](Text& t, std::shared_ptr<Font> f) { t.SetFont(std::move(f)); })
        .Property<int>(
            "fontSize", [](const Text& t) { return t.fontSize(); }, [](Text& t, int s) { t.SetFontSize(s); })
        .Property<Text::FontStyle>(
            "fontStyle", [](const Text& t) { return t.fontStyle(); }, [](Text& t, Text::FontStyle s) { t.SetFontStyle(s); })
        .Property<float>(
            "lineSpacing", [](const Text& t) { return t.lineSpacing(); }, [](Text& t, float v) { t.SetLineSpacing(v); })
        .Property<TextAnchor>(
            "alignment", [](const Text& t) { return t.alignment(); }, [](Text& t, TextAnchor a) { t.SetAlignment(a); })
        .Property<HorizontalWrapMode>(
            "horizontalOverflow", [](const Text& t) { return t.horizontalOverflow(); },
            [](Text& t, HorizontalWrapMode m) { t.SetHorizontalOverflow(m); })
        .Property<VerticalWrapMode>(
            "verticalOverflow", [](const Text& t) { return t.verticalOverflow(); },
            [](Text& t, VerticalWrapMode m) { t.SetVerticalOverflow(m); })
        .Field("supportRichText", &Text::supportRichText);
    Reflect<BaseMeshEffect>("BaseMeshEffect").Base<UiElement>();
    Reflect<Shadow>("Shadow")
        .Base<BaseMeshEffect>()
        .Field("effectColor", &Shadow::effectColor)
        .Field("effectDistance", &Shadow::effectDistance)
        .Field("useGraphicAlpha", &Shadow::useGraphicAlpha);
    // Adds no members, so its settings are the three listed for Shadow.
    Reflect<Outline>("Outline").Base<Shadow>();

    Reflect<Selectable> sel("Selectable");
    sel.Base<UiElement>();
    SelectableFields(sel);
    // Button has no fields beyond Selectable's; Press is called without regard to the arguments
    // passed.
    Reflect<Button>("Button").Base<Selectable>().MethodFn("Press", [](Button& b, const Args&) { b.Press(); });
    Reflect<ToggleGroup>("ToggleGroup").Base<UiElement>().Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    // isOn is set through SetIsOnWithoutNotify, the same kind of setter as for Slider's value and
    // InputField's text. The group is exchanged as a Ref: the getter wraps the pointer, and the
    // setter takes it out again with Get.
    Reflect<Toggle>("Toggle")
        .Base<Selectable>()
        .Field("graphic", &Toggle::graphic)
        .Property<bool>(
            "isOn", [](const Toggle& t) { return t.isOn(); }, [](Toggle& t, bool v) { t.SetIsOnWithoutNotify(v); })
        .Property<Ref<ToggleGroup>>(
            "group", [](const Toggle& t) { return Ref<ToggleGroup>(t.group()); },
            [](Toggle& t, Ref<ToggleGroup> g) { t.SetGroup(g.Get()); });
    Reflect<Slider>("Slider")
        .Base<Selectable>()
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Property<float>(
            "minValue", [](const Slider& s) { return s.minValue(); }, [](Slider& s, float v) { s.SetMinValue(v); })
        .Property<float>(
            "maxValue", [](const Slider& s) { return s.maxValue(); }, [](Slider& s, float v) { s.SetMaxValue(v); })
        .Property<bool>(
            "wholeNumbers", [](const Slider& s) { return s.wholeNumbers(); },
            [](Slider& s, bool v) { s.SetWholeNumbers(v); })
        .Property<float>(
            "value", [](const Slider& s) { return s.value(); }, [](Slider& s, float v) { s.SetValueWithoutNotify(v); });
    Reflect<InputField>("InputField")
        .Base<Selectable>()
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("contentType", &InputField::contentType)
        .Field("readOnly", &InputField::readOnly)
        .Property<int>(
            "characterLimit", [](const InputField& f) { return f.characterLimit(); },
            [](InputField& f, int n) { f.SetCharacterLimit(n); })
        .Property<std::string>(
            "text", [](const InputField& f) { return f.text(); },
            [](InputField& f, std::string s) { f.SetTextWithoutNotify(s); });

    Reflect<LayoutElement>("LayoutElement")
        .Base<UiElement>()
        .Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidth)
        .Field("minHeight", &LayoutElement::minHeight)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight);
    Reflect<LayoutGroup>("LayoutGroup")
        .Base<UiElement>()
        .Field("padding", &LayoutGroup::padding)
        .Field("childAlignment", &LayoutGroup::childAlignment);
    // The spacing and child settings are listed once, on the shared base, and the horizontal and
    // vertical groups below add none. The grid derives from LayoutGroup directly, so it lists a
    // spacing of its own.
    Reflect<HorizontalOrVerticalLayoutGroup>("HorizontalOrVerticalLayoutGroup")
        .Base<LayoutGroup>()
        .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
    Reflect<HorizontalLayoutGroup>("HorizontalLayoutGroup").Base<HorizontalOrVerticalLayoutGroup>();
    Reflect<VerticalLayoutGroup>("VerticalLayoutGroup").Base<HorizontalOrVerticalLayoutGroup>();
    Reflect<GridLayoutGroup>("GridLayoutGroup")
        .Base<LayoutGroup>()
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("startCorner", &GridLayoutGroup::startCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
    Reflect<ContentSizeFitter>("ContentSizeFitter")
        .Base<UiElement>()
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);

    Reflect<ScrollRect>("ScrollRect")
        .Base<UiElement>()
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate);
    // General scrolling settings come from ScrollRect. totalCount is the only member here that
    // goes through a setter, and the vertical and horizontal classes below add nothing.
    Reflect<LoopScrollRect>("LoopScrollRect")
        .Base<ScrollRect>()
        .Field("cellTemplate", &LoopScrollRect::cellTemplate)
        .Field("constraintCount", &LoopScrollRect::constraintCount)
        .Field("spacing", &LoopScrollRect::spacing)
        .Field("padding", &LoopScrollRect::padding)
        .Property<int>(
            "totalCount", [](const LoopScrollRect& l) { return l.totalCount(); },
            [](LoopScrollRect& l, int n) { l.SetTotalCount(n); });
    Reflect<LoopVerticalScrollRect>("LoopVerticalScrollRect").Base<LoopScrollRect>();
    Reflect<LoopHorizontalScrollRect>("LoopHorizontalScrollRect").Base<LoopScrollRect>();
}

}  // namespace

// Runs the registrations above and installs the frame callbacks. A second call repeats the
// registrations but not the callbacks.
void RegisterUiTypes()
{
    // The core types go first because the components name Transform and Behaviour as bases, and
    // neither is described in this file's own list.
    RegisterCoreTypes();
    RegisterEnums();
    RegisterComponents();
    RegisterAnimTypes();
    RegisterUiAnimProperties();
    // Reader and writer share one key, so a block written by WriteRectBlock is handed to
    // ReadRectBlock under the same name.
    TransformBlockReaders::Register("rectTransform", &ReadRectBlock, &WriteRectBlock);
    // Ties a loader to the asset type it produces and the file endings it serves. An ending added
    // for sprites is parsed as JSON unless LoadSprite is given a branch for it.
    AssetLoaders::Register({typeid(Sprite), "Sprite", {".sprite.json", ".png"}, &LoadSprite});
    AssetLoaders::Register({typeid(Font), "Font", {".ttf", ".ttc", ".otf"}, &LoadFont});
    AssetLoaders::Register({typeid(Material), "Material", {".mat.json"}, &LoadMaterial});
    // Without this flag a second call would add the callbacks again, and events and canvases would
    // then be processed twice in a frame.
    static bool installed = false;
    if (!installed) {
        installed = true;
        Runtime::AddPhaseCallback(Phase::Input, [] { EventSystem::Process(); });
        Runtime::AddPhaseCallback(
            Phase::Render, [] { Canvas::ForceUpdateCanvases(); }, -100);
    }
}

}  // namespace engine
