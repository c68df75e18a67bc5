#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace engine {
class AudioSource;
class Camera;
class GameObject;
class Template;
class Transform;
}  // namespace engine

class CameraPathPoint;
class GameModeBase;
class HitTargetGroup;
class SceneStyle;

/// The director of the battle scene: loads the style scenes, picks a style and a camera path,
/// creates the game mode on "GAME_START", flies the camera from node to node spawning one target
/// group per sub-level, finishes levels and switches styles, and pauses the game. It is also the
/// factory of groups and targets, picked from resource folders by mode, stage and style.
class SceneControl : public engine::Behaviour {
public:
    /// The director of the loaded game scene, or nullptr.
    static SceneControl* instance() { return inst.Get(); }
    static inline engine::Ref<SceneControl> inst;

    /// Shows the gun of "PREVIEW_WEAPON" under the weapon camera; filled by the weapon model.
    static inline std::function<void(SceneControl&, const engine::Args&)> PreviewWeaponHook;

    // Settings of the scene object.
    float bossTargetDelay = 0.5f;
    float beginCameraDelay = 0.5f;
    float switchSceneDelay = 0.5f;
    /// The gun used when a row names no model, and in test-weapon mode.
    std::string weaponTemplate = "weapons/template_gun";
    bool testWeapon = false;

    /// The running mode; null in the hall.
    GameModeBase* currentGame() const { return gameMode.get(); }
    /// The gun shown under the weapon camera, or null.
    engine::Behaviour* currentWeaponBehaviour() const { return weapon.Get(); }
    /// The shown gun's fire sound, or null (slow motion bends its pitch).
    engine::AudioSource* currentWeaponFireAudio() const;
    /// Records the gun shown under the weapon camera (the preview sets it).
    void SetCurrentWeapon(engine::Behaviour* shown, engine::AudioSource* fireAudio);
    bool IsSwitchScene() const { return isSwitchScene; }
    /// The camera named "weapon_camera", found once and reused.
    engine::Camera* WeaponCamera();

    // Flow.
    /// "GAME_START" [mode type, stage]: creates the mode once the styles are loaded.
    void GameStart(const engine::Args& args);
    /// "SUB_LEVEL_FINISH" [advance]: on to the next node, the next level, or the level's end.
    void AdvanceCamera(const engine::Args& args);
    /// "PREVIEW_WEAPON" [gun id, ...].
    void PreviewWeapon(const engine::Args& args);
    /// "GAME_PAUSE" [paused]: time scale 0 while paused, 1 otherwise.
    void GamePause(const engine::Args& args);
    /// A challenge or gold level is done: the next level on this path, or a new style.
    void StartNextLevel();
    /// Spawns the sub-level of a node (after the boss warning for boss sub-levels).
    void BeginSubLevel(engine::Transform* node);
    /// Gold battles: back to the same node, the old group going 2 s later.
    void RecoverNode();
    /// A new style (see the class comment for the rule) with a new path.
    void SwitchSceneStyle();
    /// A path of the current style other than the current one, camera on its first node.
    void SwitchCameraPath();
    /// Raises "TARGET_GROUP_DESTROY", then removes the group (marked dead).
    void DestroyTargetGroup(HitTargetGroup* group);
    /// Removes the chest group (marked dead), without an event.
    void DestroyBoxTargetGroup(HitTargetGroup* group);

    // Factory.
    /// The sub-level's group at pos, its slots filled; null when the folder is empty.
    HitTargetGroup* CreateHitTargetGroup(int phase, const glm::vec3& pos);
    /// The level battle's chest group (once per battle, 20 % per sub-level until it comes).
    HitTargetGroup* CreateBoxTargetGroup(int phase, const glm::vec3& pos);
    /// Group templates the mode's game level admits (level battles: numbers up to 10, 20, then all).
    std::vector<std::shared_ptr<engine::Template>> FilterTargetGroup(std::vector<std::shared_ptr<engine::Template>> groups);
    /// One template, never the last one's name when there are others.
    std::shared_ptr<engine::Template> GetHitTargetGroupTemplate(
        const std::vector<std::shared_ptr<engine::Template>>& groups);
    void CreateHitTarget(engine::Transform* slot, int phase);
    void CreateObstacleTarget(engine::Transform* slot, const std::string& slotName);
    void CreateXTarget(engine::Transform* slot, const std::string& slotName);
    /// A random model of a folder's templates, filtered by its name prefix, under the slot; an
    /// empty choice logs "invalid target:" with the slot's name and places nothing.
    void CreateFromFolder(engine::Transform* slot, const std::string& slotName, const char* folder, const char* prefix);
    void createBoxTarget(engine::Transform* slot, int phase);
    /// Target models of the current style's number range (training: numbers up to 9).
    std::vector<std::shared_ptr<engine::Template>> FilterTarget(
        const std::vector<std::shared_ptr<engine::Template>>& models);
    /// Obstacle or fail-target models of the stage's range ("obstacle_" or "Xtarget_").
    std::vector<std::shared_ptr<engine::Template>> FilterTarget(const std::vector<std::shared_ptr<engine::Template>>& models,
                                                                const std::string& prefix);

    // State read by tests and the battle window.
    const std::vector<engine::Ref<SceneStyle>>& Styles() const { return styles; }
    int CurrentStyle() const { return currentStyle; }
    int CurrentPath() const { return currentPath; }
    int PathNode() const { return pathNode; }
    HitTargetGroup* CurrentTargetGroup() const;
    HitTargetGroup* CurrentBoxTargetGroup() const;
    /// Nodes of the current path (0 without one).
    int NodeCount() const;
    /// Node i of the current path, or null.
    engine::Transform* Node(int index) const;

    /// The number after prefix in a model's name, or nullopt-like -1 when there is none.
    static bool NumberAfter(const std::string& name, const std::string& prefix, int& out);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine StartRoutineBody();
    engine::Routine InitGame(engine::Args args);
    engine::Routine SpawnHitTarget(int phase, engine::Ref<engine::Transform> node, float waitTime);
    engine::Routine SwitchSceneDelay(engine::Ref<HitTargetGroup> oldGroup);
    static engine::Routine DelayDestroyTargetGroup(engine::Ref<HitTargetGroup> oldGroup);
    /// Moves the camera to the node (0 s for node 0, the standard move otherwise), then clears the
    /// old groups and begins that node's sub-level.
    void MoveToNodeAndBegin(engine::Transform* node, bool delayedDestroy);
    void MoveCameraNow(engine::Transform* node);
    engine::Transform* CameraTransform();
    int PlayerStage() const;

    std::vector<engine::Ref<SceneStyle>> styles;
    std::vector<engine::Ref<CameraPathPoint>> cameraPath;
    engine::Ref<HitTargetGroup> hitTargetGroup;
    engine::Ref<HitTargetGroup> boxTargetGroup;
    std::shared_ptr<GameModeBase> gameMode;
    engine::Ref<engine::Camera> weaponCamera;
    engine::Ref<engine::Behaviour> weapon;
    engine::Ref<engine::AudioSource> weaponFireAudio;
    int currentStyle = -1;
    int currentPath = -1;
    int pathNode = -1;
    int pathPhaseStart = 0;
    bool isGameStarted = false;
    bool isGameInited = false;
    std::string lastHitTargetGroup;
    bool isSwitchScene = false;
    bool isAlreadyCreateBox = false;
};
