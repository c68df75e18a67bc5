#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace engine {
class Animator;
class Outline;
class Shadow;
class Text;
}  // namespace engine

/// One pooled flying word (praise, multi-kill and warning words) in one of four colour schemes;
/// it goes back to its pool when its flight has played.
class BattleWordFly : public engine::Behaviour {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;
    using EndCallback = std::function<void(const engine::Args&)>;

    /// Text, outline and shadow colours of one scheme.
    using Scheme = std::array<const char*, 3>;
    static constexpr Scheme TEXT_COLOR_1 = {"#FF4294FF", "#730074FF", "#0061FFFF"};
    static constexpr Scheme TEXT_COLOR_2 = {"#FFC815FF", "#FF003AFF", "#FF00F8FF"};
    static constexpr Scheme TEXT_COLOR_3 = {"#00FFB5FF", "#006BFFFF", "#C700FFFF"};
    static constexpr Scheme TEXT_COLOR_4 = {"#FF0000FF", "#FFD800FF", "#FFFFFFFF"};
    static constexpr std::array<Scheme, 4> TEXT_COLOR = {TEXT_COLOR_1, TEXT_COLOR_2, TEXT_COLOR_3, TEXT_COLOR_4};
    /// Plain praise words.
    static constexpr int wordsNum = 15;
    static constexpr const char* PoolName = "BattleWordFly";

    engine::Ref<engine::Text> word;
    engine::Ref<engine::Outline> outline;
    engine::Ref<engine::Shadow> shadow;

    /// The word number a state shows: 0 any plain praise, 2 strong praise, 3-11 the state + 15, else 1.
    static int WordNumberOf(int state, uint32_t seed);
    /// Picks the colours and the word of a state.
    void SetData(int state);
    /// Plays the flight ("FlyGold").
    void PlayAni();
    /// Stores an action to run with args once the flight has ended.
    void RegOverCB(EndCallback cb, engine::Args args);
    /// Back to the pool at once while flying, without the stored action.
    void SetOver();

    void Update() override;

    int wordNumber() const { return mWordNumber; }

private:
    engine::Ref<engine::Animator> mAni;
    EndCallback mEndCB;
    engine::Args mCbArgs;
    int mWordNumber = 0;
    int mScheme = 0;
};
