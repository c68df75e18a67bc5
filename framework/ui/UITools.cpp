/*
 * Gives screens static helpers for messages, icons, visibility and touch tests; they share one
 * icon queue, one reward handler and EmptyIcon. FillIcon shows the empty icon, appends a pooled
 * record and starts LoadNextIcon when no load is running. LoadNextIcon drops records whose image
 * is gone or was asked for again later, then loads the front one. OnIconLoaded applies the sprite,
 * drops that record and calls LoadNextIcon again, until the queue is empty. Every load carries a
 * generation number, so the answer to an abandoned load is ignored.
 */
#include "framework/ui/UITools.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/render/backend/BuiltinShader.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/gfx/Material.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/layout/RectTransformUtility.h"
#include "engine/gfx/Sprite.h"
#include "framework/util/LanguageUtil.h"
#include "framework/pools/ObjectPool.h"
#include "framework/pools/ObjectPoolManager.h"
#include "framework/pools/ResourceManager.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/Tag.h"
#include "framework/ui/windows/MessageCloseTwoBtnWin.h"
#include "framework/ui/windows/MessageCloseWin.h"
#include "framework/ui/windows/ToastWin.h"

#include <algorithm>
#include <deque>

namespace {

// While a load runs, the front item is the request being loaded and must stay in place until the
// answer comes. Items are borrowed from pool and go back through DropFirstIcon. poolOwner reads
// null once the manager is destroyed, which is the sign that pool and the item pointers can no
// longer be used.
struct IconQueue {
    std::deque<UITools::IconLoadItem*> items;           // IconLoadItemList
    ObjectPool<UITools::IconLoadItem>* pool = nullptr;  // IconLoadPool, owned by the pool manager
    engine::Ref<ObjectPoolManager> poolOwner;
    bool loading = false;
    engine::Ref<ResourceManager> loadHost;  // hosts the running load's routine
    uint64_t generation = 0;                // tells a current load's answer from a stale one
};

IconQueue& Queue()
{
    static IconQueue queue;
    return queue;
}

UITools::CommonRewardHandler& RewardHandler()
{
    static UITools::CommonRewardHandler handler;
    return handler;
}

// Compares the tail of the path with the sprite's name, because the path also holds folders: a
// sprite named "EmptyIcon" matches "UISprites/EmptyIcon".
bool SameIcon(const engine::Image* image, const std::string& path)
{
    if (!image || !image->sprite()) {
        return false;
    }
    const std::string name = image->sprite()->spriteName();
    // A sprite made at run time has no name; it never counts as the icon of a path.
    return !name.empty() && path.ends_with(name);
}

}  // namespace

void UITools::SetEmptyIcon(std::shared_ptr<engine::Sprite> sprite)
{
    if (!sprite) {
        sprite = ResourceManager::Instance()->LoadResource<engine::Sprite>(kDefaultEmptyIconPath);
    }
    EmptyIcon = std::move(sprite);
}

void UITools::ShowToastByKey(const std::string& key)
{
    ToastWin* toast = PanelManager::Find<ToastWin>();
    if (!toast) {
        return;
    }
    // The text is set in the callback because the toast's view may not exist until Show has made
    // it. The key is captured by value, as the caller's string may be gone by then.
    toast->Show([toast, key](UIWindow*) { toast->UpdateText(LanguageUtil::GetLanguage(key)); });
}

void UITools::ShowToastByString(const std::string& text)
{
    ToastWin* toast = PanelManager::Find<ToastWin>();
    if (!toast) {
        return;
    }
    toast->Show([toast, text](UIWindow*) { toast->UpdateText(text); });
}

void UITools::ShowMsgClose(const std::string& key, Action confirm, Action close)
{
    if (MessageCloseWin* box = PanelManager::Find<MessageCloseWin>()) {
        box->ShowByContent(LanguageUtil::GetLanguage(key), std::move(confirm), std::move(close));
    }
}

void UITools::ShowMsgCloseTwoBtn(const std::string& key, Action confirm, Action close, std::optional<std::string> confirmStr,
                                 std::optional<std::string> closeStr)
{
    if (MessageCloseTwoBtnWin* box = PanelManager::Find<MessageCloseTwoBtnWin>()) {
        box->ShowByContent(LanguageUtil::GetLanguage(key), std::move(confirm), std::move(close), std::move(confirmStr),
                           std::move(closeStr));
    }
}

void UITools::ShowCommonReward(const std::vector<uint32_t>& ids, const std::vector<engine::Decimal>& counts, Action callback)
{
    // Calls a copy, so a handler that replaces or removes itself while running does not destroy
    // the function being executed. Without a handler the callback is not run either.
    CommonRewardHandler handler = RewardHandler();
    if (handler) {
        handler(ids, counts, std::move(callback));
    }
}

void UITools::SetCommonRewardHandler(CommonRewardHandler handler)
{
    RewardHandler() = std::move(handler);
}

bool UITools::HasCommonRewardHandler()
{
    return static_cast<bool>(RewardHandler());
}

void UITools::FillEmptyIcon(engine::Image* image)
{
    if (image) {
        image->SetSprite(EmptyIcon);
    }
}

// Must succeed before a record is taken. It also notices a pool manager that was destroyed since
// the last use, and then starts over with an empty queue and a new pool.
bool UITools::EnsureIconPool()
{
    IconQueue& q = Queue();
    if (q.pool && !q.poolOwner.Get()) {
        // The pool manager went away with its pools: the records are gone, so is the queue.
        q.items.clear();
        q.pool = nullptr;
        q.loading = false;
        // A load begun before the manager went away still carries the old number, so its answer
        // cannot touch the new queue.
        ++q.generation;
    }
    if (!q.pool) {
        ObjectPoolManager* manager = ObjectPoolManager::Instance();
        q.pool = manager->CreatePool<IconLoadItem>(
            nullptr,
            [](IconLoadItem* item) {
                // Clears a record for reuse, so that it carries no path or image from an earlier
                // request.
                item->Path.clear();
                item->Image.Reset();
            },
            kIconPoolSize);
        // More than 150 waiting requests still get served (the pool warns and grows).
        q.pool->SetGrowWhenEmpty(true);
        q.poolOwner = engine::Ref<ObjectPoolManager>(manager);
    }
    return q.pool != nullptr;
}

void UITools::FillIcon(const std::string& path, engine::Image* image, bool isSameDontRefresh)
{
    if (path.empty()) {
        FillEmptyIcon(image);
        return;
    }
    if (isSameDontRefresh && SameIcon(image, path)) {
        // Already showing it: an older request still loading for this image must not replace it.
        ForgetRequestsFor(image);
        return;
    }
    if (!EnsureIconPool()) {
        return;
    }
    IconQueue& q = Queue();
    if (q.pool->countInactive() == 0) {
        pool_detail::PlatformWarning("The icon request pool is empty (" + std::to_string(kIconPoolSize) +
                                     " made at start), adding one: " + pool_detail::FullTypeName(typeid(IconLoadItem)));
    }
    IconLoadItem* item = q.pool->Get();
    if (!item) {
        return;
    }
    item->Path = path;
    // Held through a Ref, so an image destroyed while it waits reads as null and LoadNextIcon
    // drops the record without loading.
    item->Image = engine::Ref<engine::Image>(image);
    FillEmptyIcon(image);
    q.items.push_back(item);
    // A load whose host was destroyed never answers; the queue starts again instead of stalling.
    if (!q.loading || !q.loadHost.Get()) {
        // With a load already running the new record just waits; OnIconLoaded works its way to it.
        LoadNextIcon();
    }
}

// Clears only the image and leaves the records queued: the front one may belong to a running load,
// whose answer still expects to find it there and drop it.
void UITools::ForgetRequestsFor(const engine::Image* image)
{
    for (IconLoadItem* item : Queue().items) {
        if (item->Image.Get() == image) item->Image.Reset();
    }
}

// The search starts at the second item because the front one is the request being judged. The
// queue must not be empty, which both callers check first. With requests for images A, B, A, the
// first A is dropped, B loads, and then the last A loads.
bool UITools::HasLaterRequestFor(const engine::Image* image)
{
    const auto& items = Queue().items;
    return std::any_of(items.begin() + 1, items.end(),
                       [image](const IconLoadItem* item) { return item->Image.Get() == image; });
}

// Needs a non-empty queue and a living pool. The record leaves the queue before it is released, so
// the queue does not point at a record the pool may hand out again.
void UITools::DropFirstIcon()
{
    IconQueue& q = Queue();
    IconLoadItem* first = q.items.front();
    q.items.pop_front();
    q.pool->Release(first);
}

void UITools::LoadNextIcon()
{
    IconQueue& q = Queue();
    while (!q.items.empty()) {
        IconLoadItem* first = q.items.front();
        engine::Image* image = first->Image.Get();
        if (!image || HasLaterRequestFor(image)) {
            DropFirstIcon();
            continue;
        }
        ResourceManager* host = ResourceManager::Instance();
        // The queue's state is set before the load is asked for. An immediate answer runs
        // OnIconLoaded inside that call, which may start the next load or clear loading, and
        // setting these afterwards would overwrite that.
        q.loading = true;
        q.loadHost = engine::Ref<ResourceManager>(host);
        // Only the newest number is accepted: if load 4 answers after load 5 has started,
        // OnIconLoaded ignores it.
        const uint64_t generation = ++q.generation;
        // Copied because an immediate answer gives the record back to the pool while the path may
        // still be in use.
        const std::string path = first->Path;
        // The answer may come within this call when the sprite is at hand.
        host->AsyncLoadResource<engine::Sprite>(
            path, [generation](std::shared_ptr<engine::Sprite> sprite) { OnIconLoaded(generation, std::move(sprite)); });
        return;
    }
    // Reached only with an empty queue; the next FillIcon then starts loading again.
    q.loading = false;
}

void UITools::OnIconLoaded(uint64_t generation, std::shared_ptr<engine::Sprite> sprite)
{
    IconQueue& q = Queue();
    if (generation != q.generation || q.items.empty()) {
        return;
    }
    if (!q.poolOwner.Get()) {
        EnsureIconPool();  // forgets the queue whose records went with the pool manager
        return;
    }
    // Checked again because the image may have been destroyed, or asked for another icon, while
    // this load ran. In the second case the later request fills it.
    if (engine::Image* image = q.items.front()->Image.Get(); image && !HasLaterRequestFor(image)) {
        image->SetSprite(std::move(sprite));
    }
    // Dropped even when the sprite was not used, or the queue would never move past this request.
    DropFirstIcon();
    LoadNextIcon();
}

int UITools::IconQueueLength()
{
    return static_cast<int>(Queue().items.size());
}

int UITools::IconPoolCount()
{
    IconQueue& q = Queue();
    return q.pool && q.poolOwner.Get() ? q.pool->countAll() : 0;
}

void UITools::ResetState()
{
    IconQueue& q = Queue();
    if (q.pool && q.poolOwner.Get()) {
        // Records are returned only while their pool is alive; otherwise the pointers are simply
        // forgotten below.
        while (!q.items.empty()) {
            DropFirstIcon();
        }
    }
    q.items.clear();
    q.pool = nullptr;
    q.poolOwner.Reset();
    q.loading = false;
    q.loadHost.Reset();
    // Makes the answer of a load still running stale, so it cannot reach requests queued after the
    // reset.
    ++q.generation;
    RewardHandler() = nullptr;
    EmptyIcon.reset();
}

void UITools::SetImageGray(engine::Image* image, bool isGray)
{
    if (!image) {
        return;
    }
    if (isGray) {
        image->SetMaterial(engine::BuiltinShader::CreateMaterial(engine::Material::kGrayUiShader));
    } else {
        image->SetMaterial(nullptr);
    }
}

void UITools::SetGroupShown(engine::CanvasGroup* group, bool shown)
{
    if (!group) return;
    group->alpha = shown ? 1.0f : 0.0f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
    group->gameObject()->SetActive(shown);
}

engine::Transform* UITools::FindWindowRoot(engine::Transform* transform)
{
    const char* tag = TagText(Tag::WindowRoot);
    for (engine::Transform* t = transform ? transform->parent() : nullptr; t; t = t->parent()) {
        if (t->gameObject()->CompareTag(tag)) {
            return t;
        }
    }
    return nullptr;
}

bool UITools::ScreenPointToLocalPointInRectangle(engine::RectTransform* rect, const glm::vec2& screenPoint,
                                                 glm::vec2& localPoint)
{
    if (!rect) {
        return false;
    }
    // Without a living manager the conversion runs with a null camera. When rect is null the
    // method has already returned false and localPoint is left as it was.
    PanelManager* manager = PanelManager::InstanceIfAlive();
    const engine::Camera* camera = manager ? manager->GetGuiCamera() : nullptr;
    return engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, localPoint);
}

bool UITools::IsTouchPointOnRectTransform(engine::RectTransform* rect, bool isExtendScope)
{
    if (!rect) {
        return false;
    }
    // The first touch takes precedence; the mouse position counts only when nothing touches the
    // screen.
    const glm::vec2 pointer =
        engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position : glm::vec2(engine::Input::mousePosition());
    glm::vec2 local(0.0f);
    if (!ScreenPointToLocalPointInRectangle(rect, pointer, local)) {
        return false;
    }
    const engine::Rect area = rect->rect();
    if (!isExtendScope) {
        return area.Contains(local);
    }
    // Measured from the local origin and not from the rectangle's own position. A width of 100
    // gives 50 + 30 = 80, so x from -80 to 80 is accepted, both edges included.
    const float halfWidth = area.width * 0.5f + kExtendScope;
    const float halfHeight = area.height * 0.5f + kExtendScope;
    return local.x >= -halfWidth && local.x <= halfWidth && local.y >= -halfHeight && local.y <= halfHeight;
}
