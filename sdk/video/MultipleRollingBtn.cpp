/*
 * Offers a multiplied reward for a watched video and moves through three faces: the offer, the
 * rolling strip and the result. GetRandomMultipleNum has to run before SetMultipleRollingBtn,
 * because the reward texts read the last value of the static strip. A press goes to the video
 * proxy; after a watched video the after-video action runs, the strip rolls to its last cell, and
 * a second timer calls the after-roll action. Callbacks reach the button through a Ref and test
 * it, since an answer can come after the button is gone.
 */
#include "sdk/video/MultipleRollingBtn.h"

#include "data/config/AppConst.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerKVProxy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "framework/util/LanguageUtil.h"
#include "framework/util/StringUtil.h"
#include "framework/services/TimerManager.h"
#include "framework/ui/UITools.h"
#include "sdk/video/PlayerVideoProxy.h"

namespace {

void SetAlpha(const engine::Ref<engine::CanvasGroup>& group, float alpha)
{
    if (engine::CanvasGroup* g = group.Get()) g->alpha = alpha;
}

void MoveX(const engine::Ref<engine::RectTransform>& rect, float x)
{
    // Only x is replaced; y and z are read back first, so the layout's own height and depth stay.
    if (engine::RectTransform* r = rect.Get()) {
        glm::vec3 p = r->localPosition();
        p.x = x;
        r->SetLocalPosition(p);
    }
}

}  // namespace

std::string MultipleRollingBtn::FirstWatchKey(EVideoType type)
{
    switch (type) {
    case EVideoType::StageReward: return "SMTN";
    case EVideoType::ChallengeReward: return "CMTN";
    case EVideoType::Offline: return "OMTN";
    default: return "";
    }
}

std::string MultipleRollingBtn::MultipleLabel(uint32_t value)
{
    std::string text = LanguageUtil::GetLanguage("KEY_Button_41");
    const size_t at = text.find("{0}");
    // A language text without the placeholder is returned as it stands, without the number.
    if (at != std::string::npos) text.replace(at, 3, std::to_string(value));
    return text;
}

uint32_t MultipleRollingBtn::GetRandomByWidget()
{
    int total = 0;
    for (const auto& row : AppConst::MulitipleRewardProbaility) total += row.RandomProbability;
    const int r = total > 0 ? engine::Random::Range(0, total) : 0;
    // Each row owns a range as wide as its weight, laid end to end. With weights 50, 30 and 20 the
    // total is 100, and a draw of 60 lies in the second range, 50 to 79, so the second row's
    // multiplier is returned.
    int sum = 0;
    for (const auto& row : AppConst::MulitipleRewardProbaility) {
        if (r >= sum && r < sum + row.RandomProbability) return static_cast<uint32_t>(row.MulitipleNum);
        sum += row.RandomProbability;
    }
    return 3;
}

uint32_t MultipleRollingBtn::GetRandomMultipleNum(EVideoType type)
{
    // The strip is static, so a new draw changes what every button and strip cell reads from then
    // on.
    RandomMultipleList.clear();
    // These 23 values only fill the roll. The 24th, pushed last, is the result: SetRewardDetail
    // reads it with back() and ShowBtnState2 scrolls to it.
    for (size_t i = 0; i + 1 < kStripLength; ++i) {
        RandomMultipleList.push_back(static_cast<uint32_t>(engine::Random::Range(3, 11)));
    }
    PlayerKVProxy* kv = PlayerKVProxy::Current();
    // Without a player record the kind counts as not yet watched, so the result is 10. The key is
    // written by the success callback in OnClickRewardBtn.
    const bool watched = kv && !kv->Get(FirstWatchKey(type)).empty();
    const uint32_t result = watched ? GetRandomByWidget() : 10u;
    RandomMultipleList.push_back(result);
    return result;
}

// Binds the button to a new offer: afterVideo runs between the watched video and the roll,
// afterRoll once the result face has been shown. The watched and failed callbacks are not touched
// here; the window sets those members itself.
void MultipleRollingBtn::SetMultipleRollingBtn(EVideoType type, Action afterRoll, const engine::Decimal& gold,
                                               uint32_t diamonds, Action afterVideo)
{
    mVideoType = type;
    mBtnClickCb = std::move(afterRoll);
    mAfterVideoCb = std::move(afterVideo);
    AddListeners();
    SetRewardDetail(gold, diamonds);
}

void MultipleRollingBtn::SetRewardDetail(const engine::Decimal& gold, uint32_t diamonds)
{
    // An undrawn strip gives ratio 0, so the amounts read as zero instead of back() being called
    // on an empty vector.
    const uint32_t ratio = RandomMultipleList.empty() ? 0u : RandomMultipleList.back();
    if (engine::Text* label = MultipleText.Get()) label->SetText(MultipleLabel(ratio));
    // 500 gold with 20 diamonds takes two lines; either amount alone takes one, with the second
    // line made invisible and the first moved right, its icon from -169 to -62.
    const bool twoLines = gold > engine::Decimal() && diamonds != 0;
    if (twoLines) {
        SetAlpha(Reward2TextCanvasGroup, 1.0f);
        SetAlpha(Reward2ImageCanvasGroup, 1.0f);
        MoveX(Reward1ImageRectTransform, -169.0f);
        MoveX(Reward1TextRectTransform, -16.0f);
    } else {
        if (Reward2TextCanvasGroup.Get()) {
            SetAlpha(Reward2TextCanvasGroup, 0.0f);
            SetAlpha(Reward2ImageCanvasGroup, 0.0f);
        }
        MoveX(Reward1ImageRectTransform, -62.0f);
        MoveX(Reward1TextRectTransform, 95.0f);
    }
    // Fills one line with its icon and multiplied amount: 500 at ratio 5 becomes 2500 before
    // formatting. The icon is set even if the text is missing.
    auto line = [ratio](const engine::Ref<engine::Image>& image, const engine::Ref<engine::Text>& text, bool isGold,
                        const engine::Decimal& amount) {
        UITools::FillIcon(isGold ? AppConst::GoldIcon : AppConst::DiamondIcon, image.Get(), false);
        if (engine::Text* t = text.Get()) {
            engine::Decimal total;
            engine::Decimal::Multiply(amount, engine::Decimal(ratio), total);
            t->SetText("x" + StringUtil::FormatNumberToString(total));
        }
    };
    if (twoLines) {
        line(Reward1Image, Reward1Text, true, gold);
        line(Reward2Image, Reward2Text, false, engine::Decimal(diamonds));
    } else if (gold > engine::Decimal()) {
        line(Reward1Image, Reward1Text, true, gold);
    } else {
        // Also reached when both amounts are zero; the line then shows the diamond icon with a
        // zero amount.
        line(Reward1Image, Reward1Text, false, engine::Decimal(diamonds));
    }
    // The result face, where the strip stops: the multiplier beside the first line's icon. The
    // shared part holds it by name; a window may also fill it itself.
    if (engine::Transform* face = transform()->Find("State3/MultipleResultText")) {
        if (auto* t = face->gameObject()->GetComponent<engine::Text>()) t->SetText(MultipleLabel(ratio));
    }
    if (engine::Transform* coin = transform()->Find("State3/Coin")) {
        // With both rewards the gold icon is chosen, which matches the first reward line.
        UITools::FillIcon(gold > engine::Decimal() ? AppConst::GoldIcon : AppConst::DiamondIcon,
                          coin->gameObject()->GetComponent<engine::Image>(), false);
    }
}

void MultipleRollingBtn::Faces(float a1, float a2, float a3)
{
    SetAlpha(State1CanvasGroup, a1);
    SetAlpha(State2CanvasGroup, a2);
    SetAlpha(State3CanvasGroup, a3);
}

void MultipleRollingBtn::AllowClicks(bool allow)
{
    // Switching off the raycasts stops presses while the button stays visible, which the rolling
    // and result faces need.
    if (engine::CanvasGroup* g = RewardBtnCanvasGroup.Get()) g->blocksRaycasts = allow;
}

void MultipleRollingBtn::ShowMultipleRollingBtn(bool isAutoWatchVeido)
{
    ShowBtnState1();
    PlayBlinkAni();
    // The forced press has to come last: ShowBtnState1 allows clicks, and the press then blocks
    // them while the video runs.
    if (isAutoWatchVeido) OnClickRewardBtn();
}

void MultipleRollingBtn::ShowBtnState1()
{
    Faces(1, 0, 0);
    AllowClicks(true);
}

void MultipleRollingBtn::PlayBlinkAni()
{
    if (engine::Animator* animator = BtnBlinkdAni.Get()) animator->Play("FiveRewardBtn");
}

void MultipleRollingBtn::ShowBtnState2()
{
    Faces(0, 1, 0);
    AllowClicks(false);
    if (engine::LoopScrollRect* scroll = MultipleScroll.Get()) {
        scroll->SetTotalCount(static_cast<int>(RandomMultipleList.size()));
        scroll->RefillCells(0);
        // The target is index 23, the cell that holds the drawn result. The timer below, not the
        // end of the scrolling, switches to the result face, so the scroll has kRollSeconds to
        // arrive.
        scroll->ScrollToCell(static_cast<int>(kStripLength) - 1, 1200.0f);
    }
    engine::Ref<MultipleRollingBtn> self(this);
    if (TimerManager* timers = TimerManager::Instance()) {
        timers->Register(
            kRollSeconds,
            [self] {
                if (MultipleRollingBtn* btn = self.Get()) btn->ShowBtnState3();
            },
            {}, false, false, this);
    }
}

// Shows the result for half a second and then hands over to the window through mBtnClickCb. Clicks
// stay blocked afterwards until ShowBtnState1 runs again.
void MultipleRollingBtn::ShowBtnState3()
{
    Faces(0, 0, 1);
    AllowClicks(false);
    engine::Ref<MultipleRollingBtn> self(this);
    if (TimerManager* timers = TimerManager::Instance()) {
        timers->Register(
            kResultSeconds,
            [self] {
                MultipleRollingBtn* btn = self.Get();
                if (btn && btn->mBtnClickCb) btn->mBtnClickCb();
            },
            {}, false, false, this);
    }
}

void MultipleRollingBtn::AddListeners()
{
    if (engine::Button* button = RewardBtn.Get()) {
        // SetMultipleRollingBtn can run again for a new offer; without the removal one press would
        // call the handler twice.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(this, &MultipleRollingBtn::OnClickRewardBtn);
    }
}

void MultipleRollingBtn::OnClickRewardBtn()
{
    // Blocked before the request so that a second tap cannot ask again; the failure callbacks
    // below allow clicks once more.
    AllowClicks(false);
    auto video = PlayerVideoProxy::Get();
    if (!video) {
        AllowClicks(true);
        return;
    }
    engine::Ref<MultipleRollingBtn> self(this);
    const EVideoType type = mVideoType;
    // Taken now: the reward belongs to the showing that offered it, whenever the answer comes.
    std::function<bool()> watched = mVideoWatchedCb;
    video->ShowVideo(
        type,
        [self, type, watched] {
            // The kind was watched, whatever became of the button.
            if (PlayerKVProxy* kv = PlayerKVProxy::Current()) kv->Set(FirstWatchKey(type), "1");
            const bool goOn = watched ? watched() : true;
            MultipleRollingBtn* btn = self.Get();
            // A button that is gone, or a window that answered false, ends the sequence before the
            // after-video action and the roll.
            if (!btn || !goOn) return;
            if (engine::Animator* animator = btn->BtnBlinkdAni.Get()) {
                animator->Play("New State");
                animator->SetSpeed(0.0f);
            }
            if (btn->mAfterVideoCb) btn->mAfterVideoCb();
            // Looked up again because the after-video action may have destroyed the button.
            if (MultipleRollingBtn* still = self.Get()) still->ShowBtnState2();
        },
        [self](VideoResult) {
            // A refusal because another video is pending also arrives here, and it does so before
            // ShowVideo returns.
            if (MultipleRollingBtn* btn = self.Get()) {
                btn->AllowClicks(true);
                if (btn->mVideoFailCb) btn->mVideoFailCb();
            }
        },
        // The overlay went down without an answer: the offer can be pressed again.
        [self] {
            if (MultipleRollingBtn* btn = self.Get()) {
                btn->AllowClicks(true);
                if (btn->mVideoFailCb) btn->mVideoFailCb();
            }
        },
        true);
}

void MultipleRollingBtn::OnDestroy()
{
    // Clearing the callbacks releases what they captured. The copy of mVideoWatchedCb taken at the
    // press lives on with its request, so a late answer still reaches the window's reward
    // decision.
    mBtnClickCb = nullptr;
    mVideoFailCb = nullptr;
    mVideoWatchedCb = nullptr;
    if (engine::Button* button = RewardBtn.Get()) button->onClick.RemoveAllListeners();
}
