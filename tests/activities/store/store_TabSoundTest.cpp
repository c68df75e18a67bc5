// Every tabbed window answers a tab turned on by the player's tap with the click sound: the
// shop's two tabs as the task window's and the leaderboards' do.

#include "tests/activities/store/store_Fixture.h"

#include <functional>

#include "activities/rank/RankBhvr.h"
#include "activities/rank/RankWin.h"
#include "activities/task/TaskBhvr.h"
#include "activities/task/TaskWin.h"
#include "engine/audio/AudioSource.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundItem.h"

namespace {

using namespace storetest;

class TabSound : public StoreWorld {
protected:
    /// Copies of the click sound playing now.
    static int Clicks()
    {
        const SoundItem* row = SoundManager::Instance()->GetConfigClipByPath("sounds/UI/Button");
        int n = 0;
        for (engine::AudioSource* s : engine::GameObject::FindObjectsOfType<engine::AudioSource>(true)) {
            n += row && s->isPlaying() && s->clip() == row->Audio ? 1 : 0;
        }
        return n;
    }
};

TEST_F(TabSound, ATappedTabClicksInEveryTabbedWindow)
{
    ASSERT_TRUE(SoundManager::Instance()->CanPlaySoundEffect());
    struct Case {
        const char* name;
        std::function<engine::GameObject*()> open;
    };
    const Case cases[] = {
        {"shop privileges", [&] { return Open<ShopWin>("ShopWin")->mUIResView()->PrivilegeToggle->gameObject(); }},
        {"shop guns", [&] { return Win<ShopWin>()->mUIResView()->ShopToggle->gameObject(); }},
        {"task achievements", [&] { return Open<TaskWin>("TaskWin")->mUIResView()->AchievementToggle->gameObject(); }},
        {"rank second board", [&] { return Open<RankWin>("RankWin")->mUIResView()->_toggleTrace2->gameObject(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* tab = c.open();
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(world->RunUntil([] { return Clicks() == 0; }, 300, "the last click over"));
        ASSERT_TRUE(TapObject(tab, 0));
        EXPECT_EQ(Clicks(), 1);
    }
}

}  // namespace
