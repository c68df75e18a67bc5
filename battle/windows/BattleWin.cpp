/*
 * Runs the battle's main window from start to end. ShowByType resets the state, builds the
 * configuration and registers the end handler, then OnShow prepares the view and the pools and
 * announces the start. From there bus events drive the clock, the score, the stage markers, the
 * banners and the flying words and gold. The battle ends through OnLevelFinish or OnGameFailed,
 * which lead to the success window, the failed window or an offer to revive. mIsOpen stops a
 * second start while a battle is open, and mEnded stops a second ending.
 */
#include "battle/windows/BattleWin.h"

#include <cmath>

#include "battle/modes/BattleGoldFly.h"
#include "battle/scene/BattleSwitchScene.h"
#include "battle/modes/BattleWordFly.h"
#include "battle/weapon/FrontSight.h"
#include "battle/modes/PlayerBattleProxy.h"
#include "battle/windows/BattleAssistanceWin.h"
#include "battle/windows/BattleLevelFailedWin.h"
#include "battle/windows/BattleReviveWin.h"
#include "battle/windows/BattleSuccessWin.h"
#include "battle/windows/BattleTeach.h"
#include "battle/windows/PauseWin.h"
#include "data/player/ItemType.h"
#include "data/net/ServerDB.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/data/Format.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/gfx/Color.h"
#include "engine/ui/layout/RectTransformUtility.h"
#include "engine/ui/canvas/UiAnimation.h"
#include "framework/services/EventName.h"
#include "framework/services/GameEvent.h"
#include "framework/util/LanguageUtil.h"
#include "framework/pools/ObjectPoolManager.h"
#include "framework/util/StringUtil.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundName.h"
#include "framework/ui/AnimatorPlayOnce.h"
#include "framework/ui/PanelManager.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"

namespace {

PlayerBaseProxy* Base()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerBaseProxy.get() : nullptr;
}

// Stage 0 stands for a player who is not loaded.
int CurrentStage()
{
    PlayerBaseProxy* base = Base();
    return base ? static_cast<int>(base->Stage()) : 0;
}

void PlaySound(const char* path)
{
    if (SoundManager* sound = SoundManager::InstanceIfAlive()) sound->Play(path);
}

void SetAlpha(engine::CanvasGroup* group, float alpha, bool blocks)
{
    if (!group) return;
    group->alpha = alpha;
    group->blocksRaycasts = blocks;
}

// A missing object gives the origin, so words and gold then rise from the middle of their parent's
// space.
glm::vec3 LocalOf(const engine::Ref<engine::GameObject>& object)
{
    engine::GameObject* go = object.Get();
    return go ? go->transform()->localPosition() : glm::vec3(0.0f);
}

}  // namespace

// LEVEL_FINISH and GAME_SCORE are absent on purpose: which of them is heard depends on the game
// type, and RegisterEnd takes care of that.
UIWindow::ListenMap BattleWin::ListenEvents()
{
    return {
        {GameEvent::GAME_TIME, EventFunc(this, &BattleWin::OnGameTime)},
        {GameEvent::GAME_FAILED, EventFunc(this, &BattleWin::OnGameFailed)},
        {GameEvent::GAME_FAILED_FAIL_TARGET, EventFunc(this, &BattleWin::OnGameFailedTarget)},
        {GameEvent::DESTROY_TARGET_NORMAL, EventFunc(this, &BattleWin::OnDestoryTarget)},
        {GameEvent::DESTROY_TARGET_BONUS, EventFunc(this, &BattleWin::OnDestoryTargetBouns)},
        {GameEvent::DESTROY_TARGET_BOSS, EventFunc(this, &BattleWin::OnDestoryTargetBoss)},
        {GameEvent::DESTROY_TARGET_BOX, EventFunc(this, &BattleWin::OnDestoryTreasureChestTarget)},
        {GameEvent::HIT_FAIL_GAME_TARGET, EventFunc(this, &BattleWin::OnHitFailGameTarget)},
        {GameEvent::GAME_MULTIPLE_HIT, EventFunc(this, &BattleWin::OnMultypleHit)},
        {GameEvent::TARGET_DESTROY, EventFunc(this, &BattleWin::OnTargetDestroy)},
        {GameEvent::PREPARE_TARGET_BOSS, EventFunc(this, &BattleWin::OnPrepareTargetBoss)},
        {GameEvent::START_TARGET_BONUS, EventFunc(this, &BattleWin::OnPrepareTargetGold)},
        {GameEvent::PREPARE_SWITCH_SCENE, EventFunc(this, &BattleWin::OnPrepareSwitchScene)},
        {GameEvent::SUB_LEVEL_BEGIN, EventFunc(this, &BattleWin::OnSubLevelBegin)},
        {GameEvent::SUB_LEVEL_FINISH, EventFunc(this, &BattleWin::OnSubLevelFinish)},
        {GameEvent::ON_MOUSE_DOWN, EventFunc(this, &BattleWin::OnHideTouchTip)},
        {GameEvent::ON_MOUSE_UP, EventFunc(this, &BattleWin::OnShowTouchTip)},
    };
}

void BattleWin::OnSetBehavior()
{
    BattleBhvr* view = mUIResView();
    if (!view) return;
    // Words and gold rise from the crosshair, which lives in the placed crosshair view.
    if (!view->FSObject) {
        if (FrontSight* sight = view->GetComponentInChildren<FrontSight>(true)) view->FSObject = sight->FSObject;
    }
    if (engine::Button* b = view->OptionButton.Get()) b->onClick.AddListener(this, &BattleWin::OnClickOption);
}

void BattleWin::ShowBattle(GamePlayType gamePlayType, GameModeType gameModeType)
{
    if (BattleWin* win = PanelManager::Find<BattleWin>()) {
        win->ShowByType(gamePlayType, gameModeType);
    } else {
        engine::Debug::LogWarning("BattleWin: no battle window to open");
    }
}

// Starts a battle in a fixed order: the configuration first, because InitBattleData and
// RegisterEnd read it, and Show last, because OnShow already announces the start of the battle and
// everything must be in place by then.
void BattleWin::ShowByType(GamePlayType gamePlayType, GameModeType gameModeType)
{
    if (mIsOpen || IsBindUI()) {
        // A second start would register the end handler twice and advance the stage twice.
        engine::Debug::Log("BattleWin: a battle is already open, ShowByType ignored");
        return;
    }
    PlayerBattleProxy* battle = PlayerBattleProxy::Current();
    // Leaves before anything has changed, so mIsOpen stays false and a later call can still start
    // the battle.
    if (!battle) return;
    mIsOpen = true;
    mBattleConfig = std::make_shared<BattleConfig>(gamePlayType, gameModeType);
    battle->InitBattleData(mBattleConfig);
    lastTimeSecond = 0;
    mTimeTweener.reset();
    mTimeCount.reset();
    mScoreRoll.reset();
    // Zero marks that no tick has come yet; OnGameTime then takes the first limit as its base and
    // not as time gained.
    mTotalTime = 0.0f;
    mLastElapsed = 0.0f;
    isFailByTarget = false;
    isCanShowAimAni = false;
    isMouseDown = false;
    isShowPrepareTarget = true;
    mEnded = false;
    _tempArray.clear();
    engine::GameObject* gui = engine::GameObject::FindWithTag("GuiCamera");
    mGuiCamera = gui ? gui->GetComponent<engine::Camera>() : nullptr;
    RegisterEnd();
    Show();
}

// Registers the one handler this game type needs, and none for other types. The earlier one is
// removed first, so a handler is never held twice.
void BattleWin::RegisterEnd()
{
    UnregisterEnd();
    // Remembers what was registered, so UnregisterEnd removes the right handler even after
    // mBattleConfig has been replaced.
    mEndHandler = mBattleConfig ? mBattleConfig->gameType : BattleConfig::GameType::None;
    EventManger& bus = EventManger::Instance();
    if (mEndHandler == BattleConfig::GameType::Stage_Level) {
        bus.Register(GameEvent::LEVEL_FINISH, EventFunc(this, &BattleWin::OnLevelFinish));
    } else if (mEndHandler == BattleConfig::GameType::Challenge_Challenge) {
        bus.Register(GameEvent::GAME_SCORE, EventFunc(this, &BattleWin::OnScore));
    }
}

void BattleWin::UnregisterEnd()
{
    EventManger& bus = EventManger::Instance();
    if (mEndHandler == BattleConfig::GameType::Stage_Level) {
        bus.Unregister(GameEvent::LEVEL_FINISH, EventFunc(this, &BattleWin::OnLevelFinish));
    } else if (mEndHandler == BattleConfig::GameType::Challenge_Challenge) {
        bus.Unregister(GameEvent::GAME_SCORE, EventFunc(this, &BattleWin::OnScore));
    }
    mEndHandler = BattleConfig::GameType::None;
}

void BattleWin::OnShow()
{
    UIWindow::OnShow();
    if (SoundManager* sound = SoundManager::InstanceIfAlive()) sound->PauseBacksound();
    SetupDisplay();
    CreatePools();
    // Comes after the display and the pools, so that whatever answers the start event finds them
    // ready.
    BattleStart();
    PlayerBattleProxy* battle = PlayerBattleProxy::Current();
    // Help is offered only after a lost level, in a mode that allows it and not at the first
    // stage.
    if (battle && mBattleConfig && mBattleConfig->IsCanShowAssistance() && CurrentStage() != 1 &&
        battle->isPrevGameLevelFail) {
        if (BattleAssistanceWin* offer = PanelManager::Find<BattleAssistanceWin>()) offer->Show();
    }
}

// Puts every part of the view back to its starting state, since the window may still show what the
// last battle left there.
void BattleWin::SetupDisplay()
{
    BattleBhvr* view = mUIResView();
    if (!view || !mBattleConfig) return;
    SetTimeText(0);
    if (engine::Text* t = view->Time.Get()) t->SetColor(engine::Color(1, 1, 1, 1));
    // The clock may have been left half faded by the blinking between sub-levels.
    SetAlpha(view->TimeCanvasGroup.Get(), 1.0f, false);
    SetAlpha(view->TimePlusCanvasGroup.Get(), 0.0f, false);
    SetAlpha(view->TreasureChest.Get(), 0.0f, false);
    if (engine::Text* t = view->AimTipText.Get()) t->SetText(LanguageUtil::GetLanguage("KEY_AimTip"));
    ShowAimTip(false);
    if (engine::GameObject* banner = view->PrepareBossObject.Get()) {
        if (auto* group = banner->GetComponent<engine::CanvasGroup>()) group->alpha = 0.0f;
    }
    // The stage label and the score exclude each other: a mode that shows the score hides the
    // label.
    const bool challenge = mBattleConfig->IsShowScore();
    if (engine::Text* stage = view->Stage.Get()) {
        stage->gameObject()->SetActive(!challenge);
        if (!challenge) stage->SetText(engine::Format(LanguageUtil::GetLanguage("KEY_STAGE"), CurrentStage()));
    }
    if (engine::GameObject* score = view->ScoreObj.Get()) score->SetActive(challenge);
    if (challenge) SetScoreText(0);
    if (engine::GameObject* row = view->StageObject.Get()) row->SetActive(mBattleConfig->IsLimitedStage());
    // The auto-aim option stays locked in every battle.
    if (engine::Button* b = view->AutoButton.Get()) {
        if (auto* group = b->GetComponent<engine::CanvasGroup>()) group->blocksRaycasts = false;
    }
    if (engine::CanvasGroup* word = view->AutoWord.Get()) word->alpha = 1.0f;
}

// The pools are found by name and made only once, so later battles use the ones that exist.
// Without a template no pool is made and that effect is skipped.
void BattleWin::CreatePools()
{
    BattleBhvr* view = mUIResView();
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    if (!view || !pools) return;
    if (!pools->GetPool(PoolNameWord) && view->WordFlyTemplate) {
        pools->CreatePool(PoolNameWord, 10, 20, view->WordFlyTemplate.Get());
    }
    if (!pools->GetPool(PoolNameGold) && view->GoldFlyTemplate) {
        pools->CreatePool(PoolNameGold, 20, 20, view->GoldFlyTemplate.Get());
    }
}

// Announces the start on the bus, then reports it to both analytics services. The bus event
// carries the current stage in either mode, while a challenge is reported with stage 0.
void BattleWin::BattleStart()
{
    if (!mBattleConfig) return;
    const int stage = CurrentStage();
    EventManger::Instance().Trigger(GameEvent::GAME_START,
                                    {engine::Value(static_cast<int>(mBattleConfig->GameModeType())), engine::Value(stage)});
    auto analysis = PlayerAnalysisProxy::Get();
    if (mBattleConfig->GamePlayType() == GamePlayType::Stage) {
        if (analysis) analysis->AnalysisBattleStart(stage);
        Fennick::TriggerStartPlay(Fennick::GameMode::Level, stage, 0);
    } else {
        if (analysis) analysis->AnalysisChallengeStart();
        Fennick::TriggerStartPlay(Fennick::GameMode::Challenge, 0, 0);
    }
}

// ---------------------------------------------------------------- time

void BattleWin::OnGameTime(const engine::Args& args)
{
    // The arguments are the elapsed time and the limit, both in seconds; the remaining time is
    // their difference.
    if (args.size() < 2) return;
    const float elapsed = engine::ArgFloat(args, 0);
    const float limit = engine::ArgFloat(args, 1);
    BattleBhvr* view = mUIResView();
    // A new tick ends a count-up still running and shows its own value.
    if (mTimeCount) {
        mTimeCount->Kill();
        mTimeCount.reset();
    }
    int added = 0;
    // The first tick sets the base. Later ones compare with it, and a limit that has grown means
    // the player won time.
    if (mTotalTime == 0.0f) {
        mTotalTime = limit;
        if (view) SetAlpha(view->TimePlusCanvasGroup.Get(), 0.0f, false);
    } else if (limit > mTotalTime) {
        // The notice shows what the player really got: the growth of the remaining time.
        const int before = static_cast<int>(std::floor(mTotalTime - mLastElapsed));
        // For a limit of 45 with 10 elapsed at the last tick, before is 35. If the limit is now 50
        // and 10.5 have elapsed, after is floor(39.5) = 39, so the notice says +4 and not +5.
        const int after = static_cast<int>(std::floor(limit - elapsed));
        added = std::max(0, after - before);
        mTotalTime = limit;
        if (view) {
            if (engine::Text* t = view->TimePlusText.Get()) t->SetText("+" + std::to_string(added));
            if (engine::CanvasGroup* group = view->TimePlusCanvasGroup.Get()) {
                // A second gain during the fade starts the notice afresh at full alpha, without
                // the old fade pulling it down.
                engine::Tweens::Kill(group);
                group->alpha = 1.0f;
                engine::UiTweens::Fade(group, 0.0f, 3.0f);
            }
        }
    }
    // Stored only after the gain is worked out, because that sum needs the elapsed time of the
    // previous tick.
    mLastElapsed = elapsed;
    const int remaining = static_cast<int>(std::floor(limit - elapsed));
    // Whole seconds played; OnGameFailed sends this number with its reports.
    if (PlayerBattleProxy* battle = PlayerBattleProxy::Current()) battle->BattleTime = static_cast<int>(elapsed);
    ShowTime(remaining, added);
}

// Writes the remaining time, at once or as a count-up over one second when time was added. With 39
// remaining and 4 added it runs from 35 to 39. The colour and the beep follow the final value, not
// the one the count-up is passing through.
void BattleWin::ShowTime(int remaining, int added)
{
    BattleBhvr* view = mUIResView();
    if (!view) return;
    engine::Text* text = view->Time.Get();
    if (added == 0 || !text) {
        SetTimeText(remaining);
    } else {
        SetTimeText(remaining - added);
        mTimeCount = engine::Tweens::Value(
            static_cast<float>(remaining - added), static_cast<float>(remaining), 1.0f,
            [this](float v) { SetTimeText(static_cast<int>(v)); }, text);
        mTimeCount->SetEase(engine::Ease::Linear);
    }
    // Several ticks may fall into one second; without this check the animation and the beep would
    // start again on each of them.
    if (remaining == lastTimeSecond || !text) return;
    lastTimeSecond = remaining;
    // White from 11 seconds up, red with a beep from 10 down. Time gained can bring the clock back
    // to white.
    if (remaining >= 11) {
        text->SetColor(engine::Color(1, 1, 1, 1));
    } else {
        text->SetColor(engine::Color(255.0f / 255.0f, 51.0f / 255.0f, 51.0f / 255.0f, 1.0f));
        if (auto* animator = text->GetComponent<engine::Animator>()) animator->Play("Time", -1, 0.0f);
        PlaySound(SoundName::CountDownBeep);
    }
}

// Shows minutes and seconds with two digits each, so 125 becomes 02:05. A negative rest is shown
// as 00:00.
void BattleWin::SetTimeText(int remaining)
{
    BattleBhvr* view = mUIResView();
    engine::Text* text = view ? view->Time.Get() : nullptr;
    if (!text) return;
    remaining = std::max(0, remaining);
    text->SetText(engine::Format("{0:00}:{1:00}", remaining / 60, remaining % 60));
}

// ---------------------------------------------------------------- sub-levels, markers, aim tip

void BattleWin::OnSubLevelBegin(const engine::Args& args)
{
    if (args.empty()) return;
    const int index = engine::ArgInt(args, 0);
    isCanShowAimAni = true;
    // With the finger down the tip waits; OnShowTouchTip brings it up when the finger is lifted.
    if (!isMouseDown) ShowAimTip(true);
    // The event counts sub-levels from 0, the markers from 1.
    if (mBattleConfig && mBattleConfig->IsLimitedStage()) ShowStage(index + 1);
    // The blink is paused and not killed, so OnSubLevelFinish can resume it. The pause may catch
    // the clock half faded, hence the alpha is set back to 1.
    if (mTimeTweener && mTimeTweener->IsPlaying()) {
        mTimeTweener->Pause();
        if (BattleBhvr* view = mUIResView()) SetAlpha(view->TimeCanvasGroup.Get(), 1.0f, false);
    }
}

// Makes the clock blink until the next sub-level begins. A blink paused earlier is resumed,
// otherwise a new one is built.
void BattleWin::OnSubLevelFinish(const engine::Args&)
{
    isCanShowAimAni = false;
    if (mTimeTweener && mTimeTweener->IsActive()) {
        mTimeTweener->Play();
        return;
    }
    BattleBhvr* view = mUIResView();
    engine::CanvasGroup* group = view ? view->TimeCanvasGroup.Get() : nullptr;
    if (!group) return;
    mTimeTweener = engine::UiTweens::Fade(group, 0.0f, 0.5f);
    // Loops without end, half a second down and half a second up, until OnSubLevelBegin pauses it.
    mTimeTweener->SetLoops(-1, engine::LoopType::Yoyo);
}

// Lights marker n, counted from 1. Earlier markers stay lit, so at n = 3 the first three are on.
// Zero or less hides the whole row.
void BattleWin::ShowStage(int n)
{
    BattleBhvr* view = mUIResView();
    if (!view) return;
    engine::GameObject* row = view->StageObject.Get();
    if (n <= 0) {
        if (row) row->SetActive(false);
        return;
    }
    // Noted before the markers are touched, so a StageList shorter than five does not lose it.
    if (n == 5) {
        if (PlayerBattleProxy* battle = PlayerBattleProxy::Current()) battle->isFinalLevelStage = true;
    }
    if (row) row->SetActive(true);
    // A new run starts with every marker dark.
    if (n == 1) {
        for (auto& dot : view->StageList) {
            if (engine::GameObject* d = dot.Get()) {
                if (auto* group = d->GetComponent<engine::CanvasGroup>()) group->alpha = 0.0f;
            }
        }
    }
    if (n > static_cast<int>(view->StageList.size())) return;
    if (engine::GameObject* d = view->StageList[static_cast<size_t>(n - 1)].Get()) {
        if (auto* group = d->GetComponent<engine::CanvasGroup>()) group->alpha = 1.0f;
        if (auto* animator = d->GetComponent<engine::Animator>()) animator->Play("DotAppear", -1, 0.0f);
    }
}

void BattleWin::ShowAimTip(bool show)
{
    BattleBhvr* view = mUIResView();
    if (!view) return;
    // The tutorial empties the tip while its own tip speaks; an empty plate is not shown.
    if (engine::Text* text = view->AimTipText.Get(); text && text->text().empty()) show = false;
    // Speed 0 holds the animation still while the tip is hidden.
    if (engine::Animator* animator = view->AimTipAnimator.Get()) {
        animator->Play(show ? "AimTipText" : "New State");
        animator->SetSpeed(show ? 1.0f : 0.0f);
    }
    if (engine::CanvasGroup* group = view->AimTipCanvasGroup.Get()) group->alpha = show ? 1.0f : 0.0f;
}

// The flag follows the finger between sub-levels too, because OnSubLevelBegin reads it. The tip
// itself changes only while a sub-level is running.
void BattleWin::OnHideTouchTip(const engine::Args&)
{
    isMouseDown = true;
    if (isCanShowAimAni) ShowAimTip(false);
}

void BattleWin::OnShowTouchTip(const engine::Args&)
{
    isMouseDown = false;
    if (isCanShowAimAni) ShowAimTip(true);
}

// ---------------------------------------------------------------- kills, words and gold

void BattleWin::OnDestoryTarget(const engine::Args&)
{
    FlyWord(0);
}

void BattleWin::OnDestoryTargetBouns(const engine::Args&)
{
    FlyGold(static_cast<int>(ItemType::Gold));
}

// The configuration decides whether a boss pays in diamonds, shown flying, or only gets word 2.
void BattleWin::OnDestoryTargetBoss(const engine::Args&)
{
    if (mBattleConfig && mBattleConfig->IsGetRewardByDestoryTargetBoss()) {
        FlyGold(static_cast<int>(ItemType::Diamond));
    } else {
        FlyWord(2);
    }
}

// Shows the chest icon at the place where the target broke and lets it fly to its goal. The
// position comes as a world point in the first argument and is turned into the local space of the
// icon's parent rectangle.
void BattleWin::OnDestoryTreasureChestTarget(const engine::Args& args)
{
    BattleBhvr* view = mUIResView();
    if (view) {
        SetAlpha(view->TreasureChest.Get(), 1.0f, false);
        engine::RectTransform* icon = view->TreasureChestTransform.Get();
        engine::RectTransform* goal = view->TreasureChestTargetTransform.Get();
        engine::Camera* main = engine::Camera::main();
        // Without a position the chest still counts; only the icon's flight is skipped.
        if (!args.empty() && args[0].is<glm::vec3>() && icon && goal && main) {
            const glm::vec3 screen = main->WorldToScreenPoint(engine::ArgVec3(args, 0));
            glm::vec2 local(0.0f);
            if (engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                    view->ParentRectTransform.Get(), glm::vec2(screen.x, screen.y), mGuiCamera, local)) {
                // An earlier flight still running would fight over the icon's position with the
                // new one.
                engine::Tweens::Kill(icon->transform());
                icon->transform()->SetLocalPosition(glm::vec3(local, 0.0f));
                engine::Tweens::Move(icon->transform(), goal->transform()->position(), 0.5f);
            }
        }
    }
    // Stands outside the view block, so a missing view costs only the picture and the chest is
    // still recorded.
    if (PlayerBattleProxy* battle = PlayerBattleProxy::Current()) battle->isGetTreasureChestInGame = true;
    FlyWord(0);
}

// Fail target types 1 to 4 map to words 8 to 11; type 3, for example, shows word 10. Other types
// show nothing.
void BattleWin::OnHitFailGameTarget(const engine::Args& args)
{
    if (args.empty()) return;
    const int type = engine::ArgInt(args, 0);
    if (type < 1 || type > 4) return;
    FlyWord(7 + type);
}

// Counts 2 to 6 map to words 3 to 7, so a double hit shows word 3. A single hit or more than six
// shows no word here.
void BattleWin::OnMultypleHit(const engine::Args& args)
{
    if (args.empty()) return;
    const int count = engine::ArgInt(args, 0);
    if (count < 2 || count > 6) return;
    FlyWord(count + 1);
}

void BattleWin::OnTargetDestroy(const engine::Args&)
{
    if (BattleBhvr* view = mUIResView()) view->OnTargetDestroy();
}

// Takes a word from the pool, fills it, places it at the crosshair and plays it. Words 0 to 2
// start 120 higher than the others. A word of state 3 or more, from a multiple hit or a fail
// target, ends the state 0 words still flying, so that they do not overlap it.
void BattleWin::FlyWord(int state)
{
    BattleBhvr* view = mUIResView();
    ObjectPoolManager* pools = ObjectPoolManager::InstanceIfAlive();
    if (!view || !pools || !view->FlyWordObjParent) return;
    engine::GameObject* go = pools->Get(PoolNameWord);
    BattleWordFly* word = go ? go->GetComponent<BattleWordFly>() : nullptr;
    if (!word) return;  // an empty pool skips the word, nothing else
    word->SetData(state);
    engine::Transform* t = go->transform();
    // The parent is set before the position and the scale, since both are local to it. A pooled
    // object still has the values of its last use, so both are written each time.
    t->SetParent(view->FlyWordObjParent->transform(), false);
    glm::vec3 at = LocalOf(view->FSObject);
    if (state <= 2) at.y += 120.0f;
    t->SetLocalPosition(glm::vec3(at.x, at.y, 0.0f));
    t->SetLocalScale(glm::vec3(1.0f));
    word->PlayAni();
    if (state == 0) {
        // Only state 0 words are collected; states 1 and 2 neither join the list nor end the words
        // in it.
        _tempArray.push_back(engine::Ref<BattleWordFly>(word));
        // A word that finishes by itself leaves the list, so a later word does not try to end it
        // after it has gone back to other use.
        word->RegOverCB([this, ref = engine::Ref<BattleWordFly>(word)](const engine::Args&) { std::erase(_tempArray, ref); },
                        {});
    } else if (state >= 3) {
        for (auto& other : _tempArray) {
            if (BattleWordFly* w = other.Get(); w && w != word) w->SetOver();
        }
        _tempArray.clear();
    }
}

// Works like FlyWord for a gold or diamond icon, starting 80 above the crosshair. Any type other
// than gold gets the gem sound.
void BattleWin::FlyGold(int itemType)
{
    BattleBhvr* view = mUIResView();
    ObjectPoolManager* pools = ObjectPoolManager::InstanceIfAlive();
    if (!view || !pools || !view->FlyGoldParent) return;
    engine::GameObject* go = pools->Get(PoolNameGold);
    BattleGoldFly* gold = go ? go->GetComponent<BattleGoldFly>() : nullptr;
    if (!gold) return;
    gold->SetData(itemType);
    engine::Transform* t = go->transform();
    t->SetParent(view->FlyGoldParent->transform(), false);
    glm::vec3 at = LocalOf(view->FSObject);
    t->SetLocalPosition(glm::vec3(at.x, at.y + 80.0f, 0.0f));
    t->SetLocalScale(glm::vec3(1.0f));
    PlaySound(itemType == static_cast<int>(ItemType::Gold) ? SoundName::GainGold : SoundName::GainGem);
    gold->PlayAni();
}

// Hands the words and icons still under their parents back to the pools. It needs the view, so it
// has to run before the window is hidden.
void BattleWin::ClearFly()
{
    BattleBhvr* view = mUIResView();
    ObjectPoolManager* pools = ObjectPoolManager::InstanceIfAlive();
    // Cleared ahead of the early return, so no word is kept in the list even when there is no
    // view.
    _tempArray.clear();
    if (!view || !pools) return;
    auto drain = [pools](engine::GameObject* parent, const char* pool) {
        if (!parent) return;
        // Takes the first child each time and counts down from the number at the start, so the
        // loop ends even if a release leaves its child in place.
        for (int n = parent->transform()->childCount(); n > 0; --n) {
            engine::Transform* child = parent->transform()->GetChild(0);
            if (!child) break;
            pools->Release(pool, child->gameObject());
        }
    };
    drain(view->FlyWordObjParent.Get(), PoolNameWord);
    drain(view->FlyGoldParent.Get(), PoolNameGold);
}

// ---------------------------------------------------------------- banners and the style fade

void BattleWin::OnPrepareTargetBoss(const engine::Args&)
{
    ShowPrepare("KEY_BOSSNode", SoundName::SubLevel2);
}

void BattleWin::OnPrepareTargetGold(const engine::Args&)
{
    ShowPrepare("KEY_GoldNode", SoundName::SubLevel1);
}

// Shows the banner with the given text and sound. Boss and gold banners share one flag, so in a
// mode that shows the banner only once, whichever comes first uses it up for both until ShowByType
// sets it again.
void BattleWin::ShowPrepare(const std::string& key, const char* sound)
{
    if (!isShowPrepareTarget) return;
    if (mBattleConfig && mBattleConfig->IsShowOnlyOncePrepare()) isShowPrepareTarget = false;
    BattleBhvr* view = mUIResView();
    if (!view) return;
    if (engine::Text* t = view->BossPrepareText.Get()) t->SetText(LanguageUtil::GetLanguage(key));
    PlaySound(sound);
    engine::GameObject* banner = view->PrepareBossObject.Get();
    if (!banner) return;
    auto* group = banner->GetComponent<engine::CanvasGroup>();
    if (group) group->alpha = 1.0f;
    if (auto* once = banner->GetComponent<AnimatorPlayOnce>()) {
        // The animation may end after the banner is gone, so the callback holds a reference it can
        // test and not a bare pointer.
        engine::Ref<engine::CanvasGroup> ref(group);
        once->PlayAniOnce("BOSS", [ref] {
            if (engine::CanvasGroup* g = ref.Get()) g->alpha = 0.0f;
        });
    }
}

void BattleWin::OnPrepareSwitchScene(const engine::Args&)
{
    BattleBhvr* view = mUIResView();
    engine::Image* black = view ? view->BlackImage.Get() : nullptr;
    if (!black) return;
    if (auto* fade = black->GetComponent<BattleSwitchScene>()) {
        fade->switchTime = 1.0f;
        fade->PlaySwitch(1.0f);
    }
}

// ---------------------------------------------------------------- the end

void BattleWin::OnLevelFinish(const engine::Args&)
{
    if (mEnded) return;
    // Runs before Success, which hides the window whose view the drain works on.
    ClearFly();
    Success();
}

// The total is the second argument; the first is not used here. It is stored in the battle data,
// from where Success sends it as the challenge score.
void BattleWin::OnScore(const engine::Args& args)
{
    if (args.size() < 2) return;
    const int64_t total = engine::ArgInt64(args, 1);
    if (PlayerBattleProxy* battle = PlayerBattleProxy::Current()) battle->BattleScore = static_cast<uint32_t>(total);
    SetScoreText(total);
}

// Rolls the number from what is on the screen to the new total in 0.2 seconds. If 120 is showing
// when a total of 300 arrives, the roll goes on from 120 without jumping.
void BattleWin::SetScoreText(int64_t total)
{
    BattleBhvr* view = mUIResView();
    engine::Text* text = view ? view->TotleScore.Get() : nullptr;
    if (!text) return;
    // The old roll has to stop before the text is read, or two rolls would write to the same
    // label.
    if (mScoreRoll) {
        mScoreRoll->Kill();
        mScoreRoll.reset();
    }
    // Zero is written at once, without a roll; SetupDisplay relies on this to clear the last
    // battle's score.
    if (total <= 0) {
        text->SetText(StringUtil::FormatNumberToString(engine::Decimal(total)));
        return;
    }
    int64_t shown = 0;
    // stoll throws when the text does not start with a number or the number is too large; the roll
    // then starts from 0.
    try {
        shown = std::stoll(text->text());
    } catch (...) {
        shown = 0;
    }
    engine::Ref<engine::Text> ref(text);
    mScoreRoll = engine::Tweens::Value(
        static_cast<float>(shown), static_cast<float>(total), 0.2f,
        [ref](float v) {
            if (engine::Text* t = ref.Get()) t->SetText(std::to_string(static_cast<int64_t>(std::floor(v))));
        },
        text);
    mScoreRoll->SetEase(engine::Ease::Linear);
    // The last step shows the exact total, whatever single precision made of it.
    mScoreRoll->OnComplete([ref, total] {
        if (engine::Text* t = ref.Get()) t->SetText(std::to_string(total));
    });
}

// Only notes the cause. OnGameFailed reads it, so this event has to arrive first to have an effect
// on the revive window.
void BattleWin::OnGameFailedTarget(const engine::Args&)
{
    isFailByTarget = true;
}

// Chooses between three outcomes. A player who gave up or cannot revive loses a Stage_Level
// battle, while in every other game type the same event is the regular end and leads to Success.
// Otherwise the revive window is offered and the battle stays open.
void BattleWin::OnGameFailed(const engine::Args& args)
{
    if (mEnded || !mBattleConfig) return;
    PlayerBattleProxy* battle = PlayerBattleProxy::Current();
    if (!battle) return;
    ClearFly();
    // The type is checked first because the event may come without arguments or with something
    // other than a bool; both count as not given up.
    const bool gaveUp = !args.empty() && args[0].is<bool>() && args[0].AsBool();
    if (gaveUp || !battle->CanReviveByGameType()) {
        if (mBattleConfig->gameType == BattleConfig::GameType::Stage_Level) {
            mEnded = true;
            const int stage = CurrentStage();
            auto analysis = PlayerAnalysisProxy::Get();
            if (gaveUp) {
                if (analysis) analysis->AnalysisBattleExit(stage);
                Fennick::TriggerEndPlay(Fennick::GameMode::Level, stage, Fennick::GameResult::Leave, battle->BattleTime, 0);
            } else {
                if (analysis) analysis->AnalysisBattleSettle(stage, false, false, battle->BattleTime, {}, {});
                Fennick::TriggerEndPlay(Fennick::GameMode::Level, stage, Fennick::GameResult::Fail, battle->BattleTime, 0);
            }
            Hide();
            if (BattleLevelFailedWin* failed = PanelManager::Find<BattleLevelFailedWin>()) failed->Show();
        } else {
            // mEnded is not set on this path, because Success sets it itself and would return at
            // once if it were already true.
            Success();
        }
        return;
    }
    // mEnded stays false here, so the battle can go on after a revival and a later failure is
    // handled again.
    if (BattleReviveWin* revive = PanelManager::Find<BattleReviveWin>()) {
        revive->ShowByFailedType(isFailByTarget);
    }
    // The next failure must be judged by its own cause.
    isFailByTarget = false;
}

// Closes a won battle: the window goes, the score or the new stage is announced, and the success
// window takes over with the same configuration. OnHide leaves mBattleConfig in place, so it can
// still be read after Hide.
void BattleWin::Success()
{
    if (mEnded) return;
    mEnded = true;
    PlayerBattleProxy* battle = PlayerBattleProxy::Current();
    Hide();
    if (!battle || !mBattleConfig) return;
    EventManger& bus = EventManger::Instance();
    if (mBattleConfig->gameType == BattleConfig::GameType::Challenge_Challenge) {
        bus.Trigger(EventName::EVENT_CHALLENGE_SCORE, {engine::Value(battle->BattleScore)});
    }
    if (battle->IsInStageMode()) {
        if (PlayerBaseProxy* base = Base()) {
            // The stage is advanced before it is read, so the event and the rank update carry the
            // new stage and not the one just won.
            base->AddStage();
            const uint32_t stage = base->Stage();
            bus.Trigger(EventName::EVENT_STAGE_SUCCESS, {engine::Value(stage)});
            ServerDB::SendUpdateRank(stage, 2);
        }
    }
    // Opened last, so the success window decides its base reward with the stage already advanced.
    if (BattleSuccessWin* success = PanelManager::Find<BattleSuccessWin>()) success->ShowByBattleConfig(mBattleConfig);
}

void BattleWin::OnClickOption()
{
    if (mEnded) return;
    if (PauseWin* pause = PanelManager::Find<PauseWin>()) pause->Show();
}

// The back key acts as the pause button, except while the tutorial is running. The search includes
// inactive children, so the tutorial blocks the key even when its object is switched off.
void BattleWin::OnBackKey()
{
    BattleBhvr* view = mUIResView();
    if (!view || !isCanHide() || !IsActive()) return;
    auto* teach = view->gameObject()->GetComponentInChildren<BattleTeach>(true);
    if (teach && teach->IsTeaching()) return;
    OnClickOption();
}

// Ends everything that could still call into this window after it has left, then lets the next
// ShowByType through by clearing mIsOpen.
void BattleWin::OnHide()
{
    UIWindow::OnHide();
    UnregisterEnd();
    // The count-up's callback holds this window, so it is killed and not merely dropped.
    if (mTimeCount) mTimeCount->Kill();
    if (mScoreRoll) mScoreRoll->Kill();
    mTimeCount.reset();
    mScoreRoll.reset();
    mTimeTweener.reset();
    _tempArray.clear();
    mIsOpen = false;
}
