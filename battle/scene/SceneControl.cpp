// The battle director. Sections: life and events, flow (start, sub-levels, levels, styles),
// factory (groups, targets, obstacles, fail targets, chests).
#include "battle/scene/SceneControl.h"

#include <algorithm>
#include <cstdlib>

#include "battle/targets/BoxTarget.h"
#include "battle/scene/CameraPathPoint.h"
#include "battle/modes/GameModeChallenge.h"
#include "battle/modes/GameModeGold.h"
#include "battle/modes/GameModeLevel.h"
#include "battle/modes/GameModeTrain.h"
#include "battle/targets/HitTarget.h"
#include "battle/targets/HitTargetGroup.h"
#include "battle/scene/SceneStyle.h"
#include "battle/scene/StageElementProxy.h"
#include "battle/weapon/WeaponCameraControl.h"
#include "data/config/ConfigTables.h"
#include "data/config/GameConfigManager.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Time.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/resources/Template.h"
#include "engine/ui/canvas/Camera.h"
#include "framework/services/CoroutineUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"
#include "framework/services/Log.h"

using engine::Ref;
using engine::Transform;
using TemplateList = std::vector<std::shared_ptr<engine::Template>>;

// ---- life and events ----

void SceneControl::Awake()
{
    // Subscribing in Awake means GAME_START can arrive while the style scenes are still loading;
    // InitGame covers that by waiting for isGameInited.
    inst = Ref<SceneControl>(this);
    EventManger& bus = EventManger::Instance();
    bus.Register(GameEvent::SUB_LEVEL_FINISH, EventFunc(this, &SceneControl::AdvanceCamera));
    bus.Register(GameEvent::GAME_START, EventFunc(this, &SceneControl::GameStart));
    bus.Register(GameEvent::PREVIEW_WEAPON, EventFunc(this, &SceneControl::PreviewWeapon));
    bus.Register(GameEvent::GAME_PAUSE, EventFunc(this, &SceneControl::GamePause));
}

void SceneControl::Start()
{
    StartRoutine(StartRoutineBody());
}

void SceneControl::OnDestroy()
{
    // The mode is disposed explicitly, so its event handlers go now even if someone else still
    // holds the shared pointer.
    if (gameMode) {
        gameMode->Dispose();
        gameMode.reset();
    }
    if (EventManger::HasInstance()) {
        EventManger& bus = EventManger::Instance();
        bus.Unregister(GameEvent::SUB_LEVEL_FINISH, EventFunc(this, &SceneControl::AdvanceCamera));
        bus.Unregister(GameEvent::GAME_START, EventFunc(this, &SceneControl::GameStart));
        bus.Unregister(GameEvent::PREVIEW_WEAPON, EventFunc(this, &SceneControl::PreviewWeapon));
        bus.Unregister(GameEvent::GAME_PAUSE, EventFunc(this, &SceneControl::GamePause));
    }
    // Another director may have put itself into inst in its own Awake, so only the current holder
    // clears it.
    if (inst.Get() == this) inst = Ref<SceneControl>();
}

engine::AudioSource* SceneControl::currentWeaponFireAudio() const
{
    // The audio source is handed out only while the weapon it was registered with still resolves.
    return weapon.Get() ? weaponFireAudio.Get() : nullptr;
}

void SceneControl::SetCurrentWeapon(engine::Behaviour* shown, engine::AudioSource* fireAudio)
{
    weapon = Ref<engine::Behaviour>(shown);
    weaponFireAudio = Ref<engine::AudioSource>(fireAudio);
}

engine::Camera* SceneControl::WeaponCamera()
{
    // A found camera is cached, but a failed search is not, so a weapon camera that appears later
    // is picked up by the next call.
    if (engine::Camera* found = weaponCamera.Get()) return found;
    for (engine::Camera* camera : engine::Camera::allCameras()) {
        if (camera->gameObject()->name() == "weapon_camera") {
            weaponCamera = Ref<engine::Camera>(camera);
            return camera;
        }
    }
    return nullptr;
}

void SceneControl::PreviewWeapon(const engine::Args& args)
{
    if (PreviewWeaponHook) PreviewWeaponHook(*this, args);
}

void SceneControl::GamePause(const engine::Args& args)
{
    // Unpausing sets the scale to 1 and does not restore a value that was in force before the
    // pause.
    engine::Time::SetTimeScale(engine::ArgBool(args, 0) ? 0.0f : 1.0f);
}

HitTargetGroup* SceneControl::CurrentTargetGroup() const
{
    return hitTargetGroup.Get();
}

HitTargetGroup* SceneControl::CurrentBoxTargetGroup() const
{
    return boxTargetGroup.Get();
}

int SceneControl::NodeCount() const
{
    // With no path chosen (-1) or a path object that is gone, the count is 0, which makes Node
    // return null for every index.
    if (currentPath < 0 || currentPath >= static_cast<int>(cameraPath.size())) return 0;
    CameraPathPoint* path = cameraPath[static_cast<size_t>(currentPath)].Get();
    return path ? path->transform()->childCount() : 0;
}

Transform* SceneControl::Node(int index) const
{
    // A valid index implies that NodeCount was above 0, so currentPath is in range and the path
    // resolves when the next line dereferences it.
    if (index < 0 || index >= NodeCount()) return nullptr;
    return cameraPath[static_cast<size_t>(currentPath)].Get()->transform()->GetChild(index);
}

int SceneControl::PlayerStage() const
{
    const auto& record = ClientDataManager::Instance().SimpleData;
    // Stages count from 1 here: a missing record or a stage of 0 is read as 1.
    return std::max(1, record ? static_cast<int>(record->Stage) : 1);
}

Transform* SceneControl::CameraTransform()
{
    if (WeaponCameraControl* control = WeaponCameraControl::instance()) return control->transform();
    engine::Camera* camera = WeaponCamera();
    return camera ? camera->transform() : nullptr;
}

bool SceneControl::NumberAfter(const std::string& name, const std::string& prefix, int& out)
{
    // With the prefix "hit_target_", the name "hit_target_12" yields 12, while "hit_target_" and
    // "hit_target_1b" are refused. The limit of nine digits keeps the number within a 32-bit int,
    // and out is left untouched on failure.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string digits = name.substr(prefix.size());
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    out = std::atoi(digits.c_str());
    return true;
}

// ---- flow ----

engine::Routine SceneControl::StartRoutineBody()
{
    // The scenes are loaded one after another on top of the current one, and numbers without a
    // scene are skipped, so gaps between 1 and 8 do no harm.
    for (int i = 1; i <= 8; ++i) {
        const std::string name = "scene/style" + std::to_string(i);
        if (!engine::SceneManager::SceneExists(name)) continue;
        auto op = engine::SceneManager::LoadSceneAsync(name, engine::LoadSceneMode::Additive);
        if (op) co_await op;
    }
    styles.clear();
    for (SceneStyle* style : engine::GameObject::FindObjectsOfType<SceneStyle>()) styles.emplace_back(style);
    if (styles.size() <= 1) co_await engine::Seconds{1.0};
    // The order matters. Choosing a style leaves pathNode at -1, and AdvanceCamera raises it to 0
    // and brings the camera to the first node. Only then is isGameInited set, so a waiting
    // InitGame starts with phase 0.
    SwitchSceneStyle();
    AdvanceCamera({true});
    isGameInited = true;
    EventManger& bus = EventManger::Instance();
    if (testWeapon) {
        bus.Trigger(GameEvent::PREVIEW_WEAPON);
        co_await engine::Seconds{1.0};
        bus.Trigger(GameEvent::GAME_START, {2});
    }
    bus.Trigger(GameEvent::GAME_SCENE_LOADED);
}

void SceneControl::SwitchSceneStyle()
{
    if (styles.empty()) return;
    const int count = static_cast<int>(styles.size());
    // Another style opens up every ten stages: stage 25 with four styles gives min(25 / 10 + 1, 4)
    // = 3, so the indices 0 to 2 are eligible.
    const int n = std::min(PlayerStage() / 10 + 1, count);
    engine::RandomSource& random = engine::RandomSource::Game();
    int pick = random.Range(0, n);
    Log::Debug("SwitchSceneStyle Random stage = " + std::to_string(n) +
               "  this.currentStyle = " + std::to_string(currentStyle) + " sel = " + std::to_string(pick));
    if (pick == currentStyle) {
        Log::Debug("SwitchSceneStyle this.currentStyle = " + std::to_string(pick));
        // With one eligible style the battle keeps it; otherwise it always changes: a uniform
        // pick among the others (what picking again until it differs comes to, in one draw).
        if (n > 1) {
            // The draw has one value fewer and steps over the current style. With n = 3 and style
            // 1 active, a draw of 0 stays 0 and a draw of 1 becomes 2.
            pick = random.Range(0, n - 1);
            if (pick >= currentStyle) ++pick;
        }
    }
    currentStyle = pick;
    // All styles are switched off before the chosen one is switched on, so no scenery of the
    // previous style remains visible.
    for (const Ref<SceneStyle>& style : styles) {
        if (SceneStyle* s = style.Get()) s->gameObject()->SetActive(false);
    }
    SceneStyle* chosen = styles[static_cast<size_t>(pick)].Get();
    cameraPath.clear();
    if (chosen) {
        chosen->gameObject()->SetActive(true);
        for (CameraPathPoint* path : chosen->GetComponentsInChildren<CameraPathPoint>(true)) cameraPath.emplace_back(path);
    }
    // The old index belonged to another style's list; -1 keeps it out of the no-repeat check. If
    // the new style has no paths, it also leaves NodeCount at 0.
    currentPath = -1;
    SwitchCameraPath();
}

void SceneControl::SwitchCameraPath()
{
    if (cameraPath.empty()) return;
    const int count = static_cast<int>(cameraPath.size());
    engine::RandomSource& random = engine::RandomSource::Game();
    int pick = random.Range(0, count);
    if (count > 1 && pick == currentPath) {
        pick = random.Range(0, count - 1);
        if (pick >= currentPath) ++pick;
    }
    currentPath = pick;
    // One step before the first node, so that the next AdvanceCamera with true lands on node 0 and
    // phase 0.
    pathNode = -1;
    pathPhaseStart = 0;
    MoveCameraNow(Node(0));
}

void SceneControl::MoveCameraNow(Transform* node)
{
    Transform* camera = CameraTransform();
    if (camera && node) camera->SetPositionAndRotation(node->position(), node->rotation());
}

void SceneControl::GameStart(const engine::Args& args)
{
    StartRoutine(InitGame(args));
}

// The arguments are taken by value because the routine can outlive the event call that delivered
// them; a reference would dangle after the first wait.
engine::Routine SceneControl::InitGame(engine::Args args)
{
    while (!isGameInited) co_await engine::EndOfFrame{};
    const int modeType = engine::ArgInt(args, 0);
    // A start without a level counts as level 1 and so leads to training, unless the mode type
    // asks for gold (3) or a challenge (2).
    const int level = args.size() >= 2 ? engine::ArgInt(args, 1) : 1;
    isGameStarted = true;
    // The old mode is disposed before the next one is built, so its handlers are gone when the new
    // mode registers its own.
    if (gameMode) gameMode->Dispose();
    if (modeType == 3) {
        gameMode = std::make_shared<GameModeGold>();
    } else if (modeType == 2) {
        gameMode = std::make_shared<GameModeChallenge>();
    } else if (level == 1) {
        gameMode = std::make_shared<GameModeTrain>();
    } else {
        gameMode = std::make_shared<GameModeLevel>(level);
    }
    BeginSubLevel(Node(0));
}

void SceneControl::BeginSubLevel(Transform* node)
{
    if (!gameMode || !node) return;
    // The phase is counted from the node where the current level began, not from the start of the
    // path: node 6 in a level that started at node 4 is phase 2.
    const int phase = pathNode - pathPhaseStart;
    float wait = 0.0f;
    if (gameMode->GetHitTargetType(phase) == "boss") {
        // The boss is announced at once, but its group appears only after bossTargetDelay.
        EventManger::Instance().Trigger(GameEvent::PREPARE_TARGET_BOSS);
        wait = bossTargetDelay;
    }
    StartRoutine(SpawnHitTarget(phase, Ref<Transform>(node), wait));
}

engine::Routine SceneControl::SpawnHitTarget(int phase, Ref<Transform> node, float waitTime)
{
    if (waitTime > 0.0f) co_await engine::Seconds{waitTime};
    // The node may have been destroyed during the wait, as when the style changes, so the
    // reference is resolved again and the mode is checked once more.
    Transform* at = node.Get();
    if (!at || !gameMode) co_return;
    const glm::vec3 pos = at->position() + 15.0f * at->forward();
    hitTargetGroup = Ref<HitTargetGroup>(CreateHitTargetGroup(phase, pos));
    CreateBoxTargetGroup(phase, pos);
    // Triggered only after the groups exist, because the handlers count the live targets and
    // search for the groups on this event.
    EventManger::Instance().Trigger(GameEvent::SUB_LEVEL_BEGIN, {phase});
}

void SceneControl::MoveToNodeAndBegin(Transform* node, bool delayedDestroy)
{
    // Copied now because the callers empty hitTargetGroup after this call, while the callback
    // still has to remove the old group.
    Ref<HitTargetGroup> old = hitTargetGroup;
    Log::Debug("begin next sub level: move camera");
    Ref<SceneControl> self(this);
    Ref<Transform> target(node);
    const float duration = pathNode == 0 ? 0.0f : -1.0f;
    WeaponCameraControl::MoveTo(node->position(), node->rotation(), duration, [self, target, old, delayedDestroy] {
        // The move may end after this director is gone, so the callback holds references and
        // resolves them instead of capturing raw pointers.
        SceneControl* director = self.Get();
        if (!director) return;
        if (delayedDestroy) {
            // CoroutineUtil is preferred because its routine does not depend on this object.
            // DelayDestroyTargetGroup copes with a director that is gone by then.
            if (CoroutineUtil::IsValid()) {
                CoroutineUtil::StartCoroutine(DelayDestroyTargetGroup(old));
            } else {
                director->StartRoutine(DelayDestroyTargetGroup(old));
            }
        } else {
            director->DestroyTargetGroup(old.Get());
            director->DestroyBoxTargetGroup(director->boxTargetGroup.Get());
        }
        Log::Debug("begin next sub level");
        // Before GAME_START the camera only takes its place; InitGame then spawns the first
        // sub-level itself.
        if (director->isGameStarted) director->BeginSubLevel(target.Get());
    });
}

// Central step after each sub-level. A true argument goes on to the next node, while false repeats
// the current one, as a failed training stage does. Gold battles stay on their node. Otherwise
// there are three outcomes: move to the next node, change the scenery when the path ends inside a
// level, or finish the level once all its sub-levels are done.
void SceneControl::AdvanceCamera(const engine::Args& args)
{
    if (dynamic_cast<GameModeGold*>(gameMode.get())) {
        RecoverNode();
        return;
    }
    if (engine::ArgBool(args, 0)) ++pathNode;
    const int count = gameMode ? gameMode->GetSubLevelCount() : NodeCount();
    // With four sub-levels and a level starting at node 4, nodes 4 to 7 belong to it and node 8
    // finishes it. If the path has only six nodes, node 6 is still inside the level (6 - 4 = 2)
    // but past the end, so StartNextLevel takes over.
    if (pathNode - pathPhaseStart < count) {
        if (pathNode < NodeCount()) {
            MoveToNodeAndBegin(Node(pathNode), false);
        } else {
            Log::Debug("start next level");
            StartNextLevel();
        }
    } else {
        Ref<HitTargetGroup> old = hitTargetGroup;
        Log::Debug("level finish: move camera");
        // The target is the camera's present pose, so nothing visibly moves; the call serves to
        // run the clean-up after the move delay.
        Transform* camera = CameraTransform();
        const glm::vec3 pos = camera ? camera->position() : glm::vec3(0.0f);
        const glm::quat rot = camera ? camera->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        Ref<SceneControl> self(this);
        // A positive duration: the camera's move delay passes before the level is over.
        WeaponCameraControl::MoveTo(pos, rot, 0.001f, [self, old] {
            SceneControl* director = self.Get();
            if (!director) return;
            director->DestroyTargetGroup(old.Get());
            director->DestroyBoxTargetGroup(director->boxTargetGroup.Get());
            Log::Debug("level finish: trigger");
            EventManger::Instance().Trigger(GameEvent::LEVEL_FINISH);
        });
    }
    // The pending callbacks and the scene switch hold their own copies of the reference, so the
    // old group can still be removed.
    hitTargetGroup = Ref<HitTargetGroup>();
}

void SceneControl::RecoverNode()
{
    // The old group is left standing for two more seconds while the next one is prepared at the
    // same node.
    if (Transform* node = Node(pathNode)) MoveToNodeAndBegin(node, true);
    hitTargetGroup = Ref<HitTargetGroup>();
}

void SceneControl::StartNextLevel()
{
    if (pathNode >= NodeCount()) {
        StartRoutine(SwitchSceneDelay(hitTargetGroup));
        return;
    }
    // The current node becomes phase 0 of the new level. Stepping back by one cancels the
    // increment in AdvanceCamera: from node 4 the start becomes 4, pathNode goes to 3 and back to
    // 4.
    pathPhaseStart = pathNode;
    pathNode = pathNode - 1;
    AdvanceCamera({true});
}

// Changes the scenery in fixed steps: wait out the camera delay, announce the switch, remove the
// old group, wait again, then choose the new style and enter at its first node. The group is
// passed by value because AdvanceCamera empties the field while this routine is still waiting.
// isSwitchScene stays true from the first step to the last.
engine::Routine SceneControl::SwitchSceneDelay(Ref<HitTargetGroup> oldGroup)
{
    isSwitchScene = true;
    WeaponCameraControl* control = WeaponCameraControl::instance();
    co_await engine::Seconds{control ? control->cameraMoveDelay : 1.0f};
    EventManger::Instance().Trigger(GameEvent::PREPARE_SWITCH_SCENE);
    DestroyTargetGroup(oldGroup.Get());
    co_await engine::Seconds{switchSceneDelay};
    SwitchSceneStyle();
    const float delay = gameMode ? gameMode->GetBeginCameraDelay() : 0.0f;
    if (delay > 0.0f) co_await engine::Seconds{delay};
    AdvanceCamera({true});
    isSwitchScene = false;
}

engine::Routine SceneControl::DelayDestroyTargetGroup(Ref<HitTargetGroup> oldGroup)
{
    co_await engine::Seconds{2.0};
    // With a director the normal path is used, which also raises TARGET_GROUP_DESTROY; without one
    // the object is destroyed silently.
    if (SceneControl* director = instance()) {
        director->DestroyTargetGroup(oldGroup.Get());
    } else if (HitTargetGroup* group = oldGroup.Get()) {
        engine::Object::Destroy(group->gameObject());
    }
}

void SceneControl::DestroyTargetGroup(HitTargetGroup* group)
{
    // Raised before the null check, so listeners hear it even when the group is already gone.
    EventManger::Instance().Trigger(GameEvent::TARGET_GROUP_DESTROY);
    if (!group) return;
    // Marked dead before the destroy call because the modes search the scene for groups and skip
    // those that report dead().
    group->SetDead(true);
    engine::Object::Destroy(group->gameObject());
}

void SceneControl::DestroyBoxTargetGroup(HitTargetGroup* group)
{
    if (!group) return;
    group->SetDead(true);
    engine::Object::Destroy(group->gameObject());
}

// ---- factory ----

namespace {

// The rotation looks along the main camera's view direction rather than back at it; without a main
// camera it looks along +z.
glm::quat FacingCamera()
{
    engine::Camera* main = engine::Camera::main();
    const glm::vec3 forward = main ? main->transform()->forward() : glm::vec3(0.0f, 0.0f, 1.0f);
    return Transform::LookRotation(forward);
}

HitTargetGroup* GroupOf(engine::GameObject* go)
{
    if (!go) return nullptr;
    HitTargetGroup* group = go->GetComponent<HitTargetGroup>();
    // A template without the component gets one, so callers receive null only when no object was
    // created.
    return group ? group : go->AddComponent<HitTargetGroup>();
}

std::shared_ptr<engine::Template> PickAny(const TemplateList& list)
{
    // An empty list gives null, which the callers take as the sign to log an error and leave the
    // place empty.
    if (list.empty()) return nullptr;
    return list[static_cast<size_t>(engine::RandomSource::Game().Range(0, static_cast<int>(list.size())))];
}

engine::GameObject* PlaceUnder(const engine::Template& tpl, Transform* slot)
{
    engine::GameObject* go = engine::Instantiate(tpl, slot, false);
    // The model takes its slot's position and rotation exactly, whatever offset its template
    // carries; its scale is left alone.
    if (go) go->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    return go;
}

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

}  // namespace

// Builds one group: the mode names the folder, the filters narrow it, one template is drawn, and
// its child slots are filled by name. Slots with other names stay as the template has them. Null
// means there was no mode, no suitable template or no created object, and SpawnHitTarget still
// announces the sub-level then.
HitTargetGroup* SceneControl::CreateHitTargetGroup(int phase, const glm::vec3& pos)
{
    if (!gameMode) return nullptr;
    const std::string folder = "hit_group_" + gameMode->GetHitTargetGroupType(phase);
    TemplateList groups = FilterTargetGroup(engine::Resources::LoadAll<engine::Template>(folder));
    std::shared_ptr<engine::Template> chosen = GetHitTargetGroupTemplate(groups);
    if (!chosen) {
        Log::Error("invalid target:" + folder);
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(*chosen, pos, FacingCamera());
    HitTargetGroup* group = GroupOf(go);
    if (!group) return nullptr;
    // Slots are filled in order; a filled slot gains children, so walk a copy.
    const std::vector<Transform*> slots = go->transform()->children();
    for (Transform* slot : slots) {
        const std::string& name = slot->gameObject()->name();
        if (StartsWith(name, "target_")) {
            CreateHitTarget(slot, phase);
        } else if (StartsWith(name, "obstacle_")) {
            CreateObstacleTarget(slot, name);
        } else if (StartsWith(name, "Xtarget_")) {
            CreateXTarget(slot, name);
        }
    }
    return group;
}

TemplateList SceneControl::FilterTargetGroup(TemplateList groups)
{
    // Only numbered stages restrict their groups. At level 14 the limit is 20, so
    // "target_group_15" stays and "target_group_21" is dropped, as is a name without a number.
    // Above level 20 the whole folder is used.
    if (!dynamic_cast<GameModeLevel*>(gameMode.get())) return groups;
    const int level = gameMode->GetGameLevel();
    int limit = 0;
    if (level <= 10) {
        limit = 10;
    } else if (level <= 20) {
        limit = 20;
    } else {
        return groups;
    }
    TemplateList kept;
    for (auto& tpl : groups) {
        int n = 0;
        if (NumberAfter(tpl->name(), "target_group_", n) && n <= limit) kept.push_back(tpl);
    }
    return kept;
}

std::shared_ptr<engine::Template> SceneControl::GetHitTargetGroupTemplate(const TemplateList& groups)
{
    if (groups.empty()) return nullptr;
    std::shared_ptr<engine::Template> pick = groups.front();
    if (groups.size() > 1) {
        pick = PickAny(groups);
        // The second draw keeps the odds even. With three differently named groups, each of the
        // two not used last has 1/3 + 1/3 x 1/2 = 1/2.
        if (pick->name() == lastHitTargetGroup) {
            // One draw among the others; a folder with no other name keeps what came.
            TemplateList others;
            for (const auto& t : groups) {
                if (t->name() != lastHitTargetGroup) others.push_back(t);
            }
            if (!others.empty()) pick = PickAny(others);
        }
    }
    lastHitTargetGroup = pick->name();
    return pick;
}

void SceneControl::CreateHitTarget(Transform* slot, int phase)
{
    if (!gameMode || !slot) return;
    const std::string type = gameMode->GetHitTargetType(phase);
    const std::string folder = "hit_target_" + type;
    TemplateList models = engine::Resources::LoadAll<engine::Template>(folder);
    // Bonus targets skip the filter, so their whole folder is eligible in any style.
    if (type != "bonus") models = FilterTarget(models);
    std::shared_ptr<engine::Template> chosen = PickAny(models);
    if (!chosen) {
        Log::Error("invalid target:" + folder);
        return;
    }
    engine::GameObject* go = PlaceUnder(*chosen, slot);
    HitTarget* target = go ? go->GetComponent<HitTarget>() : nullptr;
    if (!target) return;
    target->SetTargetType(type);
    // Phases start at 0, so with four sub-levels the targets of phase 3 are marked as the last
    // group.
    if (phase + 1 == gameMode->GetSubLevelCount()) target->SetLastTargetGroup(true);
}

TemplateList SceneControl::FilterTarget(const TemplateList& models)
{
    const bool training = dynamic_cast<GameModeTrain*>(gameMode.get()) != nullptr;
    const auto& styleTable = GameConfigManager::Instance().CfgTargetStyle;
    const Configs::TargetStyleData* row = nullptr;
    // The active style's index doubles as the row number in the table, so an index beyond the
    // table simply finds no row.
    if (styleTable && currentStyle >= 0 && currentStyle < static_cast<int>(styleTable->mDataList.size())) {
        row = &styleTable->mDataList[static_cast<size_t>(currentStyle)];
    }
    // Past this line a battle outside training has a row, which is why the loop may dereference it
    // without checking.
    if (!training && !row) return models;
    TemplateList kept;
    for (const auto& tpl : models) {
        int n = 0;
        if (!NumberAfter(tpl->name(), "hit_target_", n)) continue;
        const bool admitted = training ? n <= 9 : (row->targetIdStart <= n && n <= row->targetIdEnd);
        if (admitted) kept.push_back(tpl);
    }
    return kept;
}

// Variant for obstacles and fail targets. Training admits numbers up to 9; elsewhere the range
// comes from the data for the player's stage, and the style row is only checked for existence. The
// prefix serves twice: it is cut off to read the number, and it picks the obstacle or the fail
// target range.
TemplateList SceneControl::FilterTarget(const TemplateList& models, const std::string& prefix)
{
    const bool training = dynamic_cast<GameModeTrain*>(gameMode.get()) != nullptr;
    const auto& styleTable = GameConfigManager::Instance().CfgTargetStyle;
    const bool hasStyleRow =
        styleTable && currentStyle >= 0 && currentStyle < static_cast<int>(styleTable->mDataList.size());
    if (!training && !hasStyleRow) return models;
    const Configs::StageElementData* stage = nullptr;
    if (!training) {
        auto elements = GameDB::HasInstance() ? GameDB::Instance().StageElementProxy : nullptr;
        stage = elements ? elements->GetStyleData(engine::Decimal(PlayerStage())) : nullptr;
        // Unlike a missing style row, missing stage data admits nothing, so CreateFromFolder logs
        // an error and the slot stays empty.
        if (!stage) return {};
    }
    const bool obstacles = prefix == "obstacle_";
    TemplateList kept;
    for (const auto& tpl : models) {
        int n = 0;
        if (!NumberAfter(tpl->name(), prefix, n)) continue;
        bool admitted = n <= 9;
        if (!training) {
            const int lo = obstacles ? stage->obstacleIdStart : stage->failGameTargetIdStart;
            const int hi = obstacles ? stage->obstacleIdEnd : stage->failGameTargetIdEnd;
            admitted = lo <= n && n <= hi;
        }
        if (admitted) kept.push_back(tpl);
    }
    return kept;
}

void SceneControl::CreateObstacleTarget(Transform* slot, const std::string& slotName)
{
    CreateFromFolder(slot, slotName, "Obstacle", "obstacle_");
}

void SceneControl::CreateXTarget(Transform* slot, const std::string& slotName)
{
    CreateFromFolder(slot, slotName, "Xtarget", "Xtarget_");
}

void SceneControl::CreateFromFolder(Transform* slot, const std::string& slotName, const char* folder, const char* prefix)
{
    TemplateList models = FilterTarget(engine::Resources::LoadAll<engine::Template>(folder), prefix);
    std::shared_ptr<engine::Template> chosen = PickAny(models);
    if (!chosen) {
        Log::Error("invalid target:" + slotName);
        return;
    }
    PlaceUnder(*chosen, slot);
}

HitTargetGroup* SceneControl::CreateBoxTargetGroup(int phase, const glm::vec3& pos)
{
    // Chests come only in stage-level battles (never in training, gold or challenges), once.
    if (!dynamic_cast<GameModeLevel*>(gameMode.get()) || isAlreadyCreateBox) return nullptr;
    // Each sub-level has a one in five chance until a chest comes, so over five sub-levels the
    // odds of seeing one are 1 - 0.8^5, about 67 percent. Other modes return before the draw.
    if (engine::RandomSource::Game().Value() >= 0.2f) return nullptr;
    // Set before the template is loaded, so an attempt that finds no template also uses up the
    // chest.
    isAlreadyCreateBox = true;
    TemplateList groups = engine::Resources::LoadAll<engine::Template>("hit_group_chesttarget");
    // Picked on its own, so the chest never bends the no-repeat rule of the target groups.
    std::shared_ptr<engine::Template> chosen = PickAny(groups);
    if (!chosen) {
        Log::Error("invalid target:hit_group_chesttarget");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(*chosen, pos, FacingCamera());
    HitTargetGroup* group = GroupOf(go);
    if (!group) return nullptr;
    const std::vector<Transform*> slots = go->transform()->children();
    for (Transform* slot : slots) {
        if (StartsWith(slot->gameObject()->name(), "target_")) createBoxTarget(slot, phase);
    }
    // Kept so that the next camera move or the end of the level can remove the chest group along
    // with the targets.
    boxTargetGroup = Ref<HitTargetGroup>(group);
    return group;
}

void SceneControl::createBoxTarget(Transform* slot, int)
{
    // Chest models are drawn from the whole folder; neither style nor stage narrows the choice.
    std::shared_ptr<engine::Template> chosen = PickAny(engine::Resources::LoadAll<engine::Template>("chesttarget"));
    if (!chosen) {
        Log::Error("invalid target:chesttarget");
        return;
    }
    PlaceUnder(*chosen, slot);
}
