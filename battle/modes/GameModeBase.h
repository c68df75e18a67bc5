#pragma once

#include <string>

class HitTarget;
class BoxTarget;
namespace Configs {
struct WeaponData;
}

/// The rules of one battle: sub-levels, target kinds, health, permissions. The scene director
/// makes one per battle and disposes of it with the game scene; the newest one is instance().
class GameModeBase {
public:
    /// Becomes the current mode.
    GameModeBase();
    virtual ~GameModeBase();
    GameModeBase(const GameModeBase&) = delete;
    GameModeBase& operator=(const GameModeBase&) = delete;

    /// The most recently created mode that is not disposed; null otherwise.
    static GameModeBase* instance() { return inst; }
    static inline GameModeBase* inst = nullptr;

    /// Removes the mode's handlers and its "GameMode" object; no longer the current mode.
    virtual void Dispose();
    virtual int GetGameLevel() { return 1; }
    virtual float GetBeginCameraDelay() { return 0.0f; }
    virtual int GetSubLevelCount() { return 5; }
    /// "normal", "bonus", "boss" (or "invalid") for a phase of the level.
    virtual std::string GetHitTargetType(int phase)
    {
        (void)phase;
        return "normal";
    }
    /// The group folder's suffix for a phase; the target type unless the mode says otherwise.
    virtual std::string GetHitTargetGroupType(int phase) { return GetHitTargetType(phase); }
    virtual bool IsAllowFire() { return true; }
    virtual bool IsAllowAim() { return true; }
    virtual float GetHitTargetHP(HitTarget* target)
    {
        (void)target;
        return 0.0f;
    }
    virtual float GetHitObstacleHP() { return 0.0f; }
    virtual float ComputeBoxTargetHP(BoxTarget* target)
    {
        (void)target;
        return 0.0f;
    }

    /// Health a target starts with: max(GetHitTargetHP + 0.5, 1).
    float GetTargetHP(HitTarget* target);
    /// Health a chest starts with: max(ComputeBoxTargetHP + 0.5, 1).
    float GetBoxTargetHP(BoxTarget* target);
    /// Health a breakable obstacle starts with: max(GetHitObstacleHP + 0.5, 1).
    float GetObstacleHP();

    /// Type factor of the health formulas: 2 normal, 1 bonus, 10 anything else; a missing target is normal.
    static float TypeFactor(const HitTarget* target);
    /// The gun row of the equipped gun, or null.
    static const Configs::WeaponData* EquippedGunRow();

protected:
    /// The scene director's delay before the opening camera move; 0 without a director.
    static float DirectorBeginCameraDelay();
    /// A level is finished: the next level number, and the director starts it.
    static void StartNextLevel(int& gameLevel);
};
