/*
 * Draws a reward button with one or two amounts and runs the caller's action on a press. SetReward
 * computes the amounts, arranges the slots and stores the action in mBtnCb; OnClickBtn runs it and
 * keeps it until another SetReward replaces it or RemoveAllListen drops it.
 */
#include "hall/widgets/FiveRewardView.h"

#include "data/config/AppConst.h"
#include "framework/util/LanguageUtil.h"
#include "framework/services/Log.h"
#include "framework/util/StringUtil.h"
#include "framework/ui/UITools.h"

namespace {

void MoveX(engine::RectTransform* rect, float x)
{
    if (!rect) return;
    glm::vec3 p = rect->localPosition();
    p.x = x;
    rect->SetLocalPosition(p);
}

void SetAlpha(engine::CanvasGroup* group, float alpha)
{
    if (group) group->alpha = alpha;
}

void Fill(engine::Image* image, engine::Text* text, const std::string& icon, const engine::Decimal& amount)
{
    UITools::FillIcon(icon, image, false);
    if (text) text->SetText("x" + StringUtil::FormatNumberToString(amount));
}

}  // namespace

void FiveRewardView::SetReward(Action callback, const engine::Decimal& goldNum, uint32_t diamondNum, uint32_t ratio)
{
    if (engine::Text* caption = BtnText.Get()) {
        caption->SetText(LanguageUtil::GetLanguage(ratio == 5 ? "KEY_Button_30" : "KEY_Button_11"));
    }
    // Both amounts must be above zero for two slots. With 100 gold, 3 diamonds and ratio 5 the
    // slots show 500 and 15; with no gold, slot 1 shows the 15 diamonds.
    const bool two = goldNum > engine::Decimal::Zero && diamondNum != 0;
    const engine::Decimal r(ratio);
    // Multiplied as Decimal, since 1,000,000,000 diamonds times 5 would pass the 32-bit limit of
    // 4,294,967,295.
    const engine::Decimal diamonds(static_cast<unsigned long long>(diamondNum));
    if (two) {
        SetAlpha(Reward2TextCanvasGroup.Get(), 1.0f);
        SetAlpha(Reward2ImageCanvasGroup.Get(), 1.0f);
        MoveX(Reward1ImageRectTransform.Get(), -169.0f);
        MoveX(Reward1TextRectTransform.Get(), -16.0f);
        Fill(Reward1Image.Get(), Reward1Text.Get(), AppConst::GoldIcon, goldNum * r);
        Fill(Reward2Image.Get(), Reward2Text.Get(), AppConst::DiamondIcon, diamonds * r);
    } else {
        // Without the second text group, slot 1 keeps its position. Otherwise slot 2 turns
        // transparent and slot 1 sits 132 units right of its two-reward place: -169 becomes -37
        // and -16 becomes 116.
        if (Reward2TextCanvasGroup.Get()) {
            SetAlpha(Reward2TextCanvasGroup.Get(), 0.0f);
            SetAlpha(Reward2ImageCanvasGroup.Get(), 0.0f);
            MoveX(Reward1ImageRectTransform.Get(), -37.0f);
            MoveX(Reward1TextRectTransform.Get(), 116.0f);
        }
        if (goldNum > engine::Decimal::Zero) {
            Fill(Reward1Image.Get(), Reward1Text.Get(), AppConst::GoldIcon, goldNum * r);
        } else {
            Fill(Reward1Image.Get(), Reward1Text.Get(), AppConst::DiamondIcon, diamonds * r);
        }
    }
    if (engine::Button* button = RewardBtn.Get()) {
        // SetReward may run again on the same button; without this, one press would run the
        // handler once per call.
        button->onClick.RemoveAllListeners();
        mBtnCb = std::move(callback);
        button->onClick.AddListener(this, &FiveRewardView::OnClickBtn);
    } else {
        mBtnCb = std::move(callback);
    }
}

void FiveRewardView::PlayAni()
{
    if (engine::Animator* ani = FiveRewardAni.Get()) ani->Play("FiveRewardBtn");
}

void FiveRewardView::OnClickBtn()
{
    Log::Debug("FiveRewardView OnClickBtn");
    if (engine::Animator* ani = FiveRewardAni.Get()) {
        ani->Play("New State");
        ani->SetSpeed(0.0f);
    }
    if (mBtnCb) {
        // Running a copy lets the action call SetReward or RemoveAllListen, which replace mBtnCb,
        // while it is still executing.
        Action run = mBtnCb;  // kept: a later press runs it again
        run();
    }
}

void FiveRewardView::RemoveAllListen()
{
    mBtnCb = nullptr;
    if (engine::Button* button = RewardBtn.Get()) button->onClick.RemoveAllListeners();
}
