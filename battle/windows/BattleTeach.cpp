/*
 * Drives the training overlay from bus events: the stage event sets the texts and the mask, the
 * show event finds something to point at and opens the hole, and the hide event or the last
 * target's death closes it. The target lists are filled when a sub-level begins, so the show event
 * can only find a target after that. OnMouseDown and OnMouseUp keep a flag that stage 2 needs
 * before it shows. Update does nothing but shrink the highlight frame after each showing that
 * starts it.
 */
#include "battle/windows/BattleTeach.h"

#include <algorithm>

#include "battle/targets/FailGameTarget.h"
#include "battle/targets/HitTarget.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/layout/RectTransformUtility.h"
#include "engine/ui/canvas/UiAnimation.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"
#include "framework/util/LanguageUtil.h"

namespace {

// OnEnable and OnDisable pair these names with handlers by index, so a change of order or a new
// entry has to be made in both places alike.
constexpr const char* kEvents[] = {GameEvent::GAME_TRAIN_STAGE, GameEvent::GAME_TRAIN_SHOW_UI, GameEvent::GAME_TRAIN_HIDE_UI,
                                   GameEvent::SUB_LEVEL_BEGIN,  GameEvent::TARGET_DESTROY,     GameEvent::ON_MOUSE_DOWN,
                                   GameEvent::ON_MOUSE_UP};

void SetText(const engine::Ref<engine::Text>& text, const std::string& value)
{
    if (engine::Text* t = text.Get()) t->SetText(value);
}

}  // namespace

// Without the game database or its player proxy the answer is false, which leaves the overlay
// without any handlers.
bool BattleTeach::IsTeachStage(int32_t teachStage)
{
    PlayerBaseProxy* base = GameDB::HasInstance() ? GameDB::Instance().PlayerBaseProxy.get() : nullptr;
    return base && static_cast<int32_t>(base->Stage()) == teachStage;
}

// HighlightAt passes this camera to the screen-to-local conversion; without an object tagged
// GuiCamera it stays null.
void BattleTeach::Start()
{
    engine::GameObject* gui = engine::GameObject::FindWithTag("GuiCamera");
    mGuiCamera = gui ? gui->GetComponent<engine::Camera>() : nullptr;
}

// The stage is tested only here, so an overlay enabled at another stage stays silent until it is
// enabled again. mListening keeps a repeated call from registering the handlers twice.
void BattleTeach::OnEnable()
{
    if (mListening || !IsTeachStage(TeachStage)) return;
    mListening = true;
    EventManger& bus = EventManger::Instance();
    bus.Register(kEvents[0], EventFunc(this, &BattleTeach::OnTrainStage));
    bus.Register(kEvents[1], EventFunc(this, &BattleTeach::OnTrainShowUI));
    bus.Register(kEvents[2], EventFunc(this, &BattleTeach::OnTrainHideUI));
    bus.Register(kEvents[3], EventFunc(this, &BattleTeach::OnSubLevelBegin));
    bus.Register(kEvents[4], EventFunc(this, &BattleTeach::OnTargetDestroy));
    bus.Register(kEvents[5], EventFunc(this, &BattleTeach::OnMouseDown));
    bus.Register(kEvents[6], EventFunc(this, &BattleTeach::OnMouseUp));
    if (engine::Button* b = OkBtn.Get()) {
        // Removing first leaves one click handler on the button, even if an earlier registration
        // was still there.
        b->onClick.RemoveListener(this, &BattleTeach::OnClickOk);
        b->onClick.AddListener(this, &BattleTeach::OnClickOk);
    }
}

void BattleTeach::OnDisable()
{
    // Whatever the stage is now: a won training advances it while this view is still closing,
    // and no handler may stay behind on a destroyed overlay.
    if (!mListening) return;
    mListening = false;
    if (!EventManger::HasInstance()) return;
    EventManger& bus = EventManger::Instance();
    bus.Unregister(kEvents[0], EventFunc(this, &BattleTeach::OnTrainStage));
    bus.Unregister(kEvents[1], EventFunc(this, &BattleTeach::OnTrainShowUI));
    bus.Unregister(kEvents[2], EventFunc(this, &BattleTeach::OnTrainHideUI));
    bus.Unregister(kEvents[3], EventFunc(this, &BattleTeach::OnSubLevelBegin));
    bus.Unregister(kEvents[4], EventFunc(this, &BattleTeach::OnTargetDestroy));
    bus.Unregister(kEvents[5], EventFunc(this, &BattleTeach::OnMouseDown));
    bus.Unregister(kEvents[6], EventFunc(this, &BattleTeach::OnMouseUp));
    if (engine::Button* b = OkBtn.Get()) b->onClick.RemoveListener(this, &BattleTeach::OnClickOk);
}

// Takes the stage number from the first argument and prepares the overlay's content without
// showing it; OnTrainShowUI does that. A number outside 1 to 4 is still stored in mCurStage but
// changes no text.
void BattleTeach::OnTrainStage(const engine::Args& args)
{
    if (args.empty()) return;
    const int stage = engine::ArgInt(args, 0);
    mCurStage = stage;
    // Opens the guide again if OnTargetDestroy had shut it in an earlier stage.
    isShowGuide = true;
    ::MaskItem* mask = MaskItem.Get();
    switch (stage) {
    case 1:
        if (mask) mask->SetHightLightSize(200.0f, 200.0f);
        SetText(TipText, LanguageUtil::GetLanguage("KEY_TEACH_TIP_1"));
        SetAimTip(LanguageUtil::GetLanguage("KEY_AimTip"));
        SetText(TimeText, "00:45");
        break;
    case 2:
        SetText(TipText, LanguageUtil::GetLanguage("KEY_TEACH_TIP_2"));
        SetAimTip(LanguageUtil::GetLanguage("KEY_AimTip"));
        // Withdraws the permission of an earlier event: stage 2 appears only once a show event
        // carries true as its second argument.
        stageCanShowUI = false;
        break;
    case 3:
        SetText(TipText, LanguageUtil::GetLanguage("KEY_TEACH_TIP_3"));
        SetAimTip("");
        break;
    case 4:
        // Stages 2 and 3 leave the hole's size alone, so they keep what was set before them.
        if (mask) {
            mask->SetHightLightImage("icon/touming");
            mask->SetHightLightSize(120.0f, 66.0f);
        }
        SetText(TipText, LanguageUtil::GetLanguage("KEY_TEACH_TIP_4"));
        SetAimTip("");
        // The clock is already a UI element, so its local position is used as it is, without the
        // camera conversion that targets need.
        if (TimeHighLigtTarget) {
            const glm::vec3 p = TimeHighLigtTarget->transform()->localPosition();
            PlaceHighlight(glm::vec2(p.x, p.y));
        }
        SetText(TimeText, "00:45");
        break;
    default: break;
    }
}

// Shows the overlay for the given stage if the guide is open. The first argument is the stage, the
// optional second one updates stageCanShowUI, and that update stays even when the checks below
// refuse to show.
void BattleTeach::OnTrainShowUI(const engine::Args& args)
{
    if (!isShowGuide || args.empty()) return;
    const int stage = engine::ArgInt(args, 0);
    if (args.size() > 1) stageCanShowUI = engine::ArgBool(args, 1);
    if (stage < 1 || stage > 4) return;
    // Stage 2 needs the finger down and the permission at once; either one alone shows nothing.
    if (stage == 2 && !(isMouseDown && stageCanShowUI)) return;
    if (engine::CanvasGroup* g = HighLightCanvas.Get()) {
        g->alpha = 0.6f;
        g->blocksRaycasts = true;
    }
    if (engine::CanvasGroup* g = TipTextCanvas.Get()) g->alpha = 1.0f;
    // The hole was placed over the clock by OnTrainStage, so there is no target to look for and no
    // frame to shrink.
    if (stage == 4) {
        ShowOk(true);
        return;
    }
    engine::Transform* target = nullptr;
    // Stage 3 points at a fail target, stages 1 and 2 at a hit target. The first living entry in
    // list order wins.
    if (stage == 3) {
        for (auto& t : failTargetList) {
            if (FailGameTarget* f = t.Get(); f && !f->dead()) {
                target = f->transform();
                break;
            }
        }
    } else {
        for (auto& t : targetList) {
            if (HitTarget* h = t.Get(); h && !h->dead()) {
                target = h->transform();
                break;
            }
        }
    }
    // With no living target the hole stays where it was last placed, while the mask and the tip
    // are shown all the same.
    if (target) HighlightAt(target->position());
    ShowOk(stage == 3);
    StartShrink();
}

void BattleTeach::SetAimTip(const std::string& text)
{
    SetText(AimTipText, text);
    // An empty plate says nothing: it goes with its text and comes back with the battle's next
    // showing of the tip (the finger lifted, the next sub-level).
    if (engine::CanvasGroup* plate = AimTipCanvas.Get(); plate && text.empty()) plate->alpha = 0.0f;
}

// Goes from world to screen through the main camera, then from screen to ParentObject's local
// space through the GUI camera. If a piece is missing or the conversion fails, the highlight keeps
// its place.
void BattleTeach::HighlightAt(const glm::vec3& world)
{
    engine::Camera* main = engine::Camera::main();
    engine::GameObject* parent = ParentObject.Get();
    if (!main || !parent) return;
    const glm::vec3 screen = main->WorldToScreenPoint(world);
    glm::vec2 local(0.0f);
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            parent->GetComponent<engine::RectTransform>(), glm::vec2(screen.x, screen.y), mGuiCamera, local)) {
        return;
    }
    PlaceHighlight(local);
}

void BattleTeach::PlaceHighlight(const glm::vec2& local)
{
    // The frame, the mask's hole and the tip move together.
    if (engine::RectTransform* light = HighLightImage.Get()) light->transform()->SetLocalPosition(glm::vec3(local, 0.0f));
    if (::MaskItem* mask = MaskItem.Get()) mask->transform()->SetLocalPosition(glm::vec3(local, 0.0f));
    if (engine::RectTransform* tip = TipTextRect.Get()) {
        // The tip stays on the screen when the hole is near an edge.
        float x = local.x;
        auto* area = ParentObject ? ParentObject->GetComponent<engine::RectTransform>() : nullptr;
        if (area) {
            // Half the width left over is how far the tip may move from the middle. With an area
            // of 1080 and a tip of 600 the room is 240, so a hole at x = 400 puts the tip at 240.
            // A tip wider than the area gets no room and stays at 0.
            const float room = std::max(0.0f, (area->rect().width - tip->rect().width) / 2.0f);
            x = std::clamp(x, -room, room);
        }
        tip->transform()->SetLocalPosition(glm::vec3(x, local.y - 150.0f, 0.0f));
    }
}

void BattleTeach::ShowOk(bool show)
{
    engine::CanvasGroup* g = OkBtnCanvasGroup.Get();
    if (!g) return;
    // A fade still running would go on raising the alpha after the button had been hidden.
    engine::Tweens::Kill(g);
    if (show) {
        g->alpha = 0.0f;
        g->blocksRaycasts = true;
        engine::UiTweens::Fade(g, 1.0f, 2.0f);
    } else {
        g->alpha = 0.0f;
        g->blocksRaycasts = false;
    }
}

// Puts the frame at its largest scale and lets Update bring it down to min.
void BattleTeach::StartShrink()
{
    isPlayAni = true;
    if (engine::RectTransform* light = HighLightImage.Get()) {
        light->transform()->SetLocalScale(glm::vec3(static_cast<float>(max)));
    }
}

// Shrinks the frame at a steady rate and stops itself at min. With the default values it goes from
// 4 to 1 at 6 per second, which takes half a second.
void BattleTeach::Update()
{
    if (!isPlayAni) return;
    engine::RectTransform* light = HighLightImage.Get();
    if (!light) {
        isPlayAni = false;
        return;
    }
    engine::Transform* t = light->transform();
    glm::vec3 s = t->localScale() - glm::vec3(engine::Time::deltaTime() * speed);
    if (s.x >= static_cast<float>(max)) {
        s = glm::vec3(static_cast<float>(max));
    } else if (s.x <= static_cast<float>(min)) {
        s = glm::vec3(static_cast<float>(min));
        isPlayAni = false;
    }
    t->SetLocalScale(s);
}

// Answers only in the two stages that show the button. It triggers the hide event instead of
// calling Hide, so other listeners hear it too, and OnTrainHideUI then closes this overlay.
void BattleTeach::OnClickOk()
{
    if (mCurStage != 3 && mCurStage != 4) return;
    EventManger::Instance().Trigger(GameEvent::GAME_TRAIN_HIDE_UI);
    SetAimTip(LanguageUtil::GetLanguage("KEY_AimTip"));
}

void BattleTeach::OnTrainHideUI(const engine::Args&)
{
    Hide();
}

void BattleTeach::Hide()
{
    if (engine::CanvasGroup* g = HighLightCanvas.Get()) {
        g->alpha = 0.0f;
        g->blocksRaycasts = false;
    }
    if (engine::CanvasGroup* g = TipTextCanvas.Get()) g->alpha = 0.0f;
    ShowOk(false);
}

// Rebuilds both lists from the scene, so nothing of the previous sub-level stays in them.
void BattleTeach::OnSubLevelBegin(const engine::Args&)
{
    targetList.clear();
    failTargetList.clear();
    for (HitTarget* t : engine::GameObject::FindObjectsOfType<HitTarget>()) {
        if (!t->dead()) targetList.emplace_back(t);
    }
    for (FailGameTarget* t : engine::GameObject::FindObjectsOfType<FailGameTarget>()) {
        if (!t->dead()) failTargetList.emplace_back(t);
    }
}

// Only hit targets count here; living fail targets do not keep the guide open. Once it is shut,
// show events are ignored until isShowGuide is raised again.
void BattleTeach::OnTargetDestroy(const engine::Args&)
{
    bool alive = false;
    for (auto& t : targetList) {
        if (HitTarget* h = t.Get(); h && !h->dead()) alive = true;
    }
    isShowGuide = alive;
    if (!alive) Hide();
}

void BattleTeach::OnMouseDown(const engine::Args&)
{
    isMouseDown = true;
}

void BattleTeach::OnMouseUp(const engine::Args&)
{
    isMouseDown = false;
}
