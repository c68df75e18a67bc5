#pragma once

#include <functional>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/data/Decimal.h"
#include "sdk/analytics/Fennick.h"

namespace engine {
class Component;
}

/// Registers the view types of the reward and upsell pop-ups and the factories of their windows.
void RegisterRewardPopupTypes();
/// Fills the hall hooks and the UI tools' opener that these pop-ups serve.
void InstallRewardPopupHooks();

/// What the four video pop-ups share.
namespace RewardPopups {

/// Plays a UI sound when sound effects are on.
void PlaySfx(std::string_view path);
/// Hides a showing banner for the pop-up; true when it did (the pop-up restores it on hide).
bool HideShowingBanner();
/// Shows the banner type the ad facade saved, when flag is set; clears flag.
void RestoreBanner(bool& flag);
/// When a forced video is due: counts the forced play, then presses the video button.
void ForcePlayIfDue(const std::function<void()>& videoButton);
/// World position of a component's object (zero without one): where granted rewards fly from.
glm::vec3 WorldPosOf(const engine::Component* component);
/// The publisher report of coins granted by a video: gold or diamonds only.
void ReportCoins(uint32_t itemId, const engine::Decimal& count, Fennick::AddCoinMethod method);

}  // namespace RewardPopups
