/*
 * Loads and unloads scenes through a queue of jobs that Pump, registered on first use with the
 * EarlyUpdate phase, advances one step per frame. LoadSceneAsync and UnloadSceneAsync check the
 * request, queue a job and hand back its operation; LoadScene also reads the file at once, and
 * LoadSceneImmediate bypasses the queue. Loads end in Activate, which builds the scene and calls
 * the loaded callbacks; unloads end in UnloadNow. Jobs and callbacks live in one static State.
 */
#include "engine/resources/SceneManager.h"

#include <map>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/resources/AssetLoaders.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/TemplateData.h"
#include "engine/resources/TemplateInstantiator.h"
#include "engine/resources/TemplateParser.h"

namespace engine {

namespace {

const char* const kSceneExtension = ".scene.json";

/// One queued load or unload; advances one step per frame.
struct SceneJob {
    enum class Kind { Load, Unload } kind;
    std::shared_ptr<AsyncOperation> op;
    std::string path;  // normalized resource path of the scene file
    LoadSceneMode mode = LoadSceneMode::Single;
    // A handle, not a pointer, because the scene may be gone by the time the job runs.
    int sceneHandle = 0;  // unloads
    // Load: 0 read the file, 1 wait a frame, 2 ready to activate, 3 activated. Unload: 0 report
    // progress, then unload on the next step.
    int step = 0;
    // Frame in which the job was queued or last advanced; Pump skips the job while this is not
    // older than the current frame.
    uint64_t lastFrame = 0;
    TemplateData data;
};

struct State {
    std::vector<std::unique_ptr<SceneJob>> jobs;
    std::map<int, SceneManager::LoadedCallback> loaded;
    std::map<int, SceneManager::UnloadedCallback> unloaded;
    // Shared by both callback maps, so an id is unique across loaded and unloaded callbacks.
    int nextId = 1;
    bool pumpRegistered = false;
};

State& GetState()
{
    static State state;
    return state;
}

// Gives nullopt for a name that does not normalize or is empty. The normalized path is written
// before the file search, so it can be set even when no file is found.
std::optional<std::filesystem::path> FindSceneFile(std::string_view name, std::string& normalized)
{
    std::optional<std::string> norm = ResourceFolder::Normalize(name);
    if (!norm || norm->empty()) return std::nullopt;
    normalized = *norm;
    return ResourceFolder::Find(*norm, {kSceneExtension});
}

bool ReadScene(const std::filesystem::path& file, const std::string& path, TemplateData& out)
{
    std::string text;
    if (!AssetLoaders::ReadFile(file, text)) {
        Debug::LogError("cannot read scene file " + file.string());
        return false;
    }
    std::string error = TemplateParser::ParseScene(text, path + kSceneExtension, out);
    if (!error.empty()) {
        Debug::LogError(error);
        return false;
    }
    return true;
}

void UnloadNow(Scene* scene)
{
    // Copied first, because the callbacks need the name after the scene has been unloaded.
    std::string name = scene->name();
    Runtime::UnloadSceneImmediate(scene);
    auto callbacks = GetState().unloaded;  // a callback may remove itself
    for (auto& [id, fn] : callbacks) fn(name);
}

// Makes the scene from parsed data: Single unloads every other scene first. A scene whose
// content fails to build stays loaded and empty (the errors are in the log).
Scene* Activate(const std::string& path, const TemplateData& data, LoadSceneMode mode)
{
    if (mode == LoadSceneMode::Single) {
        // Collected before unloading, since each unload changes the list being walked. The
        // validity check in the second loop covers scenes that an unloaded callback removed in the
        // meantime.
        std::vector<Scene*> old;
        for (Scene* s : Runtime::scenes())
            if (!s->isDontDestroyOnLoad()) old.push_back(s);
        for (Scene* s : old)
            if (Runtime::IsValidScene(s)) UnloadNow(s);
    }
    Scene* scene = Runtime::CreateScene(ResourceFolder::NameOf(path));
    scene->SetPath(path);
    // Hides the scene from the name, index and count queries while it is being built; they list
    // loaded scenes only.
    scene->SetLoaded(false);
    TemplateInstantiator::Placement at;
    at.scene = scene;
    at.cloneSuffix = false;
    TemplateInstantiator::Build(data, at);
    if (!Runtime::IsValidScene(scene)) return nullptr;  // an Awake unloaded it again
    scene->SetLoaded(true);
    // An additive load takes over as active scene only when there is none, or when the active one
    // is the scene-surviving one.
    if (mode == LoadSceneMode::Single || !Runtime::activeScene() || Runtime::activeScene()->isDontDestroyOnLoad())
        Runtime::SetActiveScene(scene);
    auto callbacks = GetState().loaded;
    for (auto& [id, fn] : callbacks) fn(scene, mode);
    return scene;
}

// Walks the queue up to the job itself, so only loads requested before it count. With load A held
// back, an unload and load B queued, B waits for A, while A meets itself first and may go ahead.
// Unloads hold nobody back.
bool EarlierLoadPending(const State& st, const SceneJob* job)
{
    for (const auto& j : st.jobs) {
        if (j.get() == job) return false;
        if (j->kind == SceneJob::Kind::Load && !j->op->isDone()) return true;
    }
    return false;
}

// One step per job per frame; loads activate in request order.
void Pump()
{
    State& st = GetState();
    uint64_t now = Time::frameCount();
    // Callbacks run below may queue new jobs and reallocate the vector. The jobs are heap objects,
    // so these pointers survive that, and jobs added meanwhile wait for the next frame.
    std::vector<SceneJob*> snapshot;
    for (auto& j : st.jobs) snapshot.push_back(j.get());
    for (SceneJob* job : snapshot) {
        if (job->lastFrame >= now) continue;  // started in this frame
        job->lastFrame = now;
        if (job->kind == SceneJob::Kind::Unload) {
            // An unload asked for in frame 10 reports 0.5 in frame 11 and destroys the scene in
            // frame 12.
            if (job->step++ == 0) {
                job->op->SetProgress(0.5f);
                continue;
            }
            // A Single load may have removed the scene already; the operation still completes.
            if (Scene* s = Runtime::GetSceneByHandle(job->sceneHandle)) UnloadNow(s);
            job->op->Complete();
            continue;
        }
        if (job->step == 0) {
            std::string dummy;
            auto file = FindSceneFile(job->path, dummy);
            // A file that has vanished or does not parse gives empty data, so the load still
            // finishes, with an empty scene, and does not block the loads behind it.
            if (!file || !ReadScene(*file, job->path, job->data)) job->data = TemplateData{};
            job->step = 1;
            job->op->SetProgress(0.45f);
        } else if (job->step == 1) {
            // No work is left here, only a frame passes. A load requested in frame 10 reads in 11,
            // reports 0.9 in 12 and can activate in 13 at the earliest.
            job->step = 2;
            job->op->SetProgress(0.9f);
        } else if (job->op->allowSceneActivation() && !EarlierLoadPending(st, job)) {
            job->step = 3;
            Activate(job->path, job->data, job->mode);
            // Completed after Activate, so whoever sees the operation done finds the callbacks
            // already run. The next load in the queue can then activate in this same pass.
            job->op->Complete();
        }
    }
    // Erased only after the loop, because the snapshot points at these jobs.
    std::erase_if(st.jobs, [](const std::unique_ptr<SceneJob>& j) { return j->op->isDone(); });
}

void Queue(std::unique_ptr<SceneJob> job)
{
    State& st = GetState();
    if (!st.pumpRegistered) {
        st.pumpRegistered = true;
        // Before the asset requests, so a scene loaded this frame is there for them.
        Runtime::AddPhaseCallback(Phase::EarlyUpdate, &Pump, -10);
    }
    // Keeps Pump from advancing the job in the frame that queued it.
    job->lastFrame = Time::frameCount();
    st.jobs.push_back(std::move(job));
}

bool Matches(const Scene* s, std::string_view name)
{
    // The empty-path test keeps an empty name from matching a scene that has no path.
    return s->name() == name || (!s->path().empty() && s->path() == name);
}

}  // namespace

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode)
{
    auto op = LoadSceneAsync(name, mode);
    if (!op) return false;
    // The whole switch happens in the next frame's first step.
    for (auto& job : GetState().jobs) {
        // Finds the job just queued by its operation, which no other job shares.
        if (job->op != op) continue;
        std::string path;
        auto file = FindSceneFile(name, path);
        if (!file || !ReadScene(*file, path, job->data)) job->data = TemplateData{};
        // Skips the read and wait steps: a call in frame 10 switches in frame 11, unless an
        // earlier load is still pending.
        job->step = 2;
        job->op->SetProgress(0.9f);
    }
    return true;
}

// Unloading, building and callbacks all run before this returns. The result is also nullptr when
// an Awake unloaded the new scene again.
Scene* SceneManager::LoadSceneImmediate(std::string_view name, LoadSceneMode mode)
{
    std::string path;
    auto file = FindSceneFile(name, path);
    if (!file) {
        Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded: no scene file " + std::string(name) +
                        kSceneExtension);
        return nullptr;
    }
    TemplateData data;
    ReadScene(*file, path, data);
    return Activate(path, data, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode)
{
    std::string path;
    if (!FindSceneFile(name, path)) {
        Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded: no scene file " + std::string(name) +
                        kSceneExtension);
        return nullptr;
    }
    auto job = std::make_unique<SceneJob>();
    job->kind = SceneJob::Kind::Load;
    job->op = std::make_shared<AsyncOperation>();
    job->path = path;
    job->mode = mode;
    auto op = job->op;
    Queue(std::move(job));
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name)
{
    Scene* scene = GetSceneByName(name);
    if (!scene) {
        Debug::LogError("Scene to unload is not loaded: '" + std::string(name) + "'");
        return nullptr;
    }
    return UnloadSceneAsync(scene);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene)
{
    // A second request for the same scene is refused here, since the first one cleared its loaded
    // flag.
    if (!scene || !Runtime::IsValidScene(scene) || !scene->isLoaded() || scene->isDontDestroyOnLoad()) {
        Debug::LogError("Scene to unload is not loaded");
        return nullptr;
    }
    // From now on the scene counts as gone for every query; its objects live until the unload ends.
    scene->SetLoaded(false);
    // The active role passes to the first other loaded scene; when there is none, this scene keeps
    // it until the unload.
    if (Runtime::activeScene() == scene) {
        for (Scene* s : Runtime::scenes()) {
            if (s != scene && s->isLoaded() && !s->isDontDestroyOnLoad()) {
                Runtime::SetActiveScene(s);
                break;
            }
        }
    }
    auto job = std::make_unique<SceneJob>();
    job->kind = SceneJob::Kind::Unload;
    job->op = std::make_shared<AsyncOperation>();
    job->sceneHandle = scene->handle();
    auto op = job->op;
    Queue(std::move(job));
    return op;
}

Scene* SceneManager::GetActiveScene()
{
    return Runtime::activeScene();
}

bool SceneManager::SetActiveScene(Scene* scene)
{
    if (!scene || !Runtime::IsValidScene(scene) || !scene->isLoaded()) return false;
    return Runtime::SetActiveScene(scene);
}

Scene* SceneManager::GetSceneByName(std::string_view name)
{
    for (Scene* s : Runtime::scenes())
        if (s->isLoaded() && !s->isDontDestroyOnLoad() && Matches(s, name)) return s;
    return nullptr;
}

Scene* SceneManager::GetSceneAt(int index)
{
    // Counts only the scenes that qualify: with A loaded, B being unloaded and C loaded, index 1
    // gives C. A negative index never matches.
    int i = 0;
    for (Scene* s : Runtime::scenes()) {
        if (!s->isLoaded() || s->isDontDestroyOnLoad()) continue;
        if (i++ == index) return s;
    }
    return nullptr;
}

int SceneManager::sceneCount()
{
    int n = 0;
    for (Scene* s : Runtime::scenes()) n += s->isLoaded() && !s->isDontDestroyOnLoad();
    return n;
}

bool SceneManager::SceneExists(std::string_view name)
{
    std::string path;
    return FindSceneFile(name, path).has_value();
}

// Callbacks run in the order of their ids, which is the order of registration. One added from
// inside a callback is first called for the next scene.
int SceneManager::AddSceneLoaded(LoadedCallback fn)
{
    State& st = GetState();
    st.loaded[st.nextId] = std::move(fn);
    return st.nextId++;
}

int SceneManager::AddSceneUnloaded(UnloadedCallback fn)
{
    State& st = GetState();
    st.unloaded[st.nextId] = std::move(fn);
    return st.nextId++;
}

// Dropped jobs do not complete their operations. pumpRegistered stays set so Pump is not added
// twice, and nextId keeps counting so old ids are not handed out again.
void SceneManager::Reset()
{
    State& st = GetState();
    st.jobs.clear();
    st.loaded.clear();
    st.unloaded.clear();
}

}  // namespace engine
