#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/MaskItem.h"

class HitTarget;
class FailGameTarget;
namespace engine {
class Camera;
}

/// The training battle's tutorial overlay: a dark mask with a hole over a target or the clock, a
/// tip and an OK button, driven by the training mode's events. It works only at TeachStage and
/// removes every handler it registered when it is disabled.
class BattleTeach : public engine::Behaviour {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;

    engine::Ref<engine::RectTransform> HighLightImage;
    engine::Ref<::MaskItem> MaskItem;
    engine::Ref<engine::CanvasGroup> HighLightCanvas;
    engine::Ref<engine::CanvasGroup> TipTextCanvas;
    engine::Ref<engine::Text> TipText;
    engine::Ref<engine::RectTransform> TipTextRect;
    engine::Ref<engine::Button> OkBtn;
    engine::Ref<engine::CanvasGroup> OkBtnCanvasGroup;
    engine::Ref<engine::Text> AimTipText;
    /// The aim tip's plate: hidden while the tutorial has emptied its text.
    engine::Ref<engine::CanvasGroup> AimTipCanvas;
    engine::Ref<engine::Text> TimeText;
    engine::Ref<engine::RectTransform> TimeHighLigtTarget;
    std::vector<engine::Ref<HitTarget>> targetList;
    std::vector<engine::Ref<FailGameTarget>> failTargetList;
    engine::Ref<engine::GameObject> ParentObject;
    int32_t TeachStage = 1;
    engine::Camera* mGuiCamera = nullptr;
    bool isShowGuide = false;
    int32_t mCurStage = 1;
    bool isMouseDown = false;
    bool stageCanShowUI = false;
    bool isPlayAni = false;
    int32_t min = 1;
    int32_t max = 4;
    float speed = 6.0f;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnTrainStage(const engine::Args& args);
    void OnTrainShowUI(const engine::Args& args);
    void OnTrainHideUI(const engine::Args& args);
    void OnSubLevelBegin(const engine::Args& args);
    void OnTargetDestroy(const engine::Args& args);
    void OnMouseDown(const engine::Args& args);
    void OnMouseUp(const engine::Args& args);
    void OnClickOk();

    /// Handlers this overlay holds on the bus now (tests).
    bool IsListening() const { return mListening; }
    /// This battle is the tutorial: the player is at the overlay's stage.
    bool IsTeaching() const { return IsTeachStage(TeachStage); }

private:
    static bool IsTeachStage(int32_t teachStage);
    void SetAimTip(const std::string& text);
    void HighlightAt(const glm::vec3& world);
    void PlaceHighlight(const glm::vec2& local);
    void ShowOk(bool show);
    void Hide();
    void StartShrink();
    bool mListening = false;
};
