/*
 * Shows the player's gold, diamonds, experience and level, and keeps them current through three
 * bus events. Initialize fills the display once without rolling, then registers the handlers and
 * publishes the icon positions for the reward effects. The events only say that something changed:
 * each handler reads the value itself from PlayerBaseProxy, and does nothing while mIsSleep is
 * set.
 */
#include "hall/topbar/PlayerBaseView.h"

#include <string>

#include "collection/board/FlyEffect.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "hall/widgets/GetAnimation.h"

namespace {

PlayerBaseProxy* Base()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerBaseProxy.get() : nullptr;
}

// A missing icon gives the world origin, so the effects still get a position.
glm::vec3 WorldOf(const engine::Ref<engine::GameObject>& obj)
{
    engine::GameObject* go = obj.Get();
    return go ? go->transform()->position() : glm::vec3(0.0f);
}

}  // namespace

// Only a first argument that reads as true sets the number at once. An event without arguments
// lets it roll.
bool PlayerBaseView::AtOnce(const engine::Args& args)
{
    const engine::Value* first = engine::ArgAt(args, 0);
    return first && first->AsBool(false);
}

void PlayerBaseView::Initialize()
{
    UIComponent::Initialize();
    if (NumberRoll* roll = GoldText.Get()) roll->Initialize();
    if (NumberRoll* roll = DiamondText.Get()) roll->Initialize();
    // Must be cleared before the three calls below, since a sleeping view ignores them.
    mIsSleep = false;
    const engine::Args now{true};
    OnGoldChange(now);
    OnDiamondChange(now);
    OnExpChange(now);
    // Initialize may run again and refresh the numbers, but the handlers are registered only once
    // until OnDestroyThis.
    if (!mListening) {
        mListening = true;
        EventManger& bus = EventManger::Instance();
        bus.Register(EventName::EVENT_GAME_MAIN_GOLD, EventFunc(this, &PlayerBaseView::OnGoldChange));
        bus.Register(EventName::EVENT_GAME_MAIN_DIAMOND, EventFunc(this, &PlayerBaseView::OnDiamondChange));
        bus.Register(EventName::EVENT_GAME_MAIN_EXP, EventFunc(this, &PlayerBaseView::OnExpChange));
    }
    // The positions are taken once here, so an icon that moves later is not followed until the
    // next Initialize.
    const glm::vec3 gold = WorldOf(GoldIconObj);
    const glm::vec3 diamond = WorldOf(DiamondIconObj);
    GetAnimation::RegToPos(gold, diamond);
    FlyEffect::GoldPosition = gold;
    FlyEffect::DiamondPosition = diamond;
}

void PlayerBaseView::OnDestroyThis()
{
    // Does nothing if the view never registered or the bus is already gone.
    if (!mListening || !EventManger::HasInstance()) return;
    mListening = false;
    EventManger& bus = EventManger::Instance();
    bus.Unregister(EventName::EVENT_GAME_MAIN_GOLD, EventFunc(this, &PlayerBaseView::OnGoldChange));
    bus.Unregister(EventName::EVENT_GAME_MAIN_DIAMOND, EventFunc(this, &PlayerBaseView::OnDiamondChange));
    bus.Unregister(EventName::EVENT_GAME_MAIN_EXP, EventFunc(this, &PlayerBaseView::OnExpChange));
}

void PlayerBaseView::OnGoldChange(const engine::Args& args)
{
    PlayerBaseProxy* base = Base();
    NumberRoll* roll = GoldText.Get();
    if (mIsSleep || !base || !roll) return;
    if (AtOnce(args)) {
        roll->InitNumber(base->Gold());
    } else {
        roll->ToNumber(base->Gold());
    }
}

void PlayerBaseView::OnDiamondChange(const engine::Args& args)
{
    PlayerBaseProxy* base = Base();
    NumberRoll* roll = DiamondText.Get();
    if (mIsSleep || !base || !roll) return;
    // The roll takes a Decimal, so the diamond count is widened to an unsigned 64-bit integer
    // first.
    const engine::Decimal value(static_cast<unsigned long long>(base->Diamond()));
    if (AtOnce(args)) {
        roll->InitNumber(value, true);
    } else {
        roll->ToNumber(value);
    }
}

// Takes no notice of its arguments, because the bar and the level never roll. Text and slider are
// tested one by one, so a missing one does not stop the others.
void PlayerBaseView::OnExpChange(const engine::Args&)
{
    PlayerBaseProxy* base = Base();
    if (mIsSleep || !base) return;
    if (engine::Text* text = ExpText.Get()) text->SetText("");
    if (engine::Slider* slider = ExpSlider.Get()) {
        // The full bar is the value for the highest level. Below it the bar shows the share of the
        // current level: 30 of 120 gives 0.25. The division is done in Decimal, and only the ratio
        // is narrowed to float.
        float value = 1.0f;
        if (!base->IsAchieveMaxLevel()) {
            const engine::Decimal need = base->LevelUpNeedExp();
            // The span of the current level; an empty span (no table yet) shows an empty bar.
            value = need > engine::Decimal::Zero ? static_cast<float>((base->CurrentLevelExp() / need).ToDouble()) : 0.0f;
        }
        slider->SetValue(value);
    }
    if (engine::Text* text = LevelText.Get()) text->SetText(std::to_string(base->Level()));
}
