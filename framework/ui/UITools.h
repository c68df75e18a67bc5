#pragma once

#include "engine/core/Ref.h"
#include "engine/data/Decimal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Sprite;
class Transform;
}  // namespace engine

/// Shortcuts every screen uses: toasts and message boxes by text key, the common reward pop-up,
/// icons loaded into images one at a time, grey images and touch tests.
class UITools {
public:
    /// One queued icon request.
    struct IconLoadItem {
        std::string Path;
        engine::Ref<engine::Image> Image;
    };
    using Action = std::function<void()>;
    /// Opens the common reward pop-up: item ids, their counts, and the action of its get button.
    using CommonRewardHandler =
        std::function<void(const std::vector<uint32_t>& ids, const std::vector<engine::Decimal>& counts, Action callback)>;

    /// Request records made when the queue is first used.
    static constexpr int kIconPoolSize = 150;
    /// Units added on each side of a rectangle by the extended touch test.
    static constexpr float kExtendScope = 30.0f;
    /// The empty icon used when start-up gives none.
    static constexpr const char* kDefaultEmptyIconPath = "UISprites/EmptyIcon";

    /// The sprite an image shows while its icon loads (set once by start-up).
    static inline std::shared_ptr<engine::Sprite> EmptyIcon;
    /// Sets EmptyIcon; without a sprite the default empty icon is loaded instead.
    static void SetEmptyIcon(std::shared_ptr<engine::Sprite> sprite);

    /// Shows the toast with the key's text (looked up when it shows). Dropped while a toast shows.
    static void ShowToastByKey(const std::string& key);
    /// Shows the toast with a literal text. Dropped while a toast shows.
    static void ShowToastByString(const std::string& text);
    /// The one-message box with the key's text; the actions replace the stored ones.
    static void ShowMsgClose(const std::string& key, Action confirm, Action close);
    /// The two-button box with the key's text and the captions (texts, not keys; none keeps
    /// the caption shown before).
    static void ShowMsgCloseTwoBtn(const std::string& key, Action confirm, Action close,
                                   std::optional<std::string> confirmStr, std::optional<std::string> closeStr);
    /// Opens the common reward pop-up through the installed handler; nothing without one.
    static void ShowCommonReward(const std::vector<uint32_t>& ids, const std::vector<engine::Decimal>& counts,
                                 Action callback);
    /// Installs the opener of the common reward pop-up (its window installs itself here); an
    /// empty function removes it.
    static void SetCommonRewardHandler(CommonRewardHandler handler);
    /// True when an opener of the common reward pop-up is installed.
    static bool HasCommonRewardHandler();

    /// Queues the sprite at path for image: the image shows EmptyIcon until it arrives; for one
    /// image only the newest request wins; one load runs at a time, in request order. With
    /// isSameDontRefresh, a path ending with the shown sprite's name changes nothing.
    static void FillIcon(const std::string& path, engine::Image* image, bool isSameDontRefresh);
    /// Puts EmptyIcon on the image (nothing without an image).
    static void FillEmptyIcon(engine::Image* image);
    /// True: a new "DefaultGray" material on the grey shader; false: back to the default material.
    static void SetImageGray(engine::Image* image, bool isGray);
    /// Shows or hides a group: its alpha, touches and its object together, so that a hidden group
    /// is not walked by the canvas either (nothing without a group).
    static void SetGroupShown(engine::CanvasGroup* group, bool shown);
    /// The first ancestor (not the transform itself) tagged "WindowRoot", nullptr when none.
    static engine::Transform* FindWindowRoot(engine::Transform* transform);
    /// The screen point in rect's local space through the window manager's GUI camera.
    static bool ScreenPointToLocalPointInRectangle(engine::RectTransform* rect, const glm::vec2& screenPoint,
                                                   glm::vec2& localPoint);
    /// Whether the pointer lies in rect; isExtendScope widens a rectangle centred on the local
    /// origin by 30 units on every side.
    static bool IsTouchPointOnRectTransform(engine::RectTransform* rect, bool isExtendScope);

    /// Requests waiting in the icon queue (the first is the one loading).
    static int IconQueueLength();
    /// Request records made so far (0 before first use).
    static int IconPoolCount();
    /// Forgets the icon queue, the pool, the reward handler and EmptyIcon (tests, restart).
    static void ResetState();

private:
    static void LoadNextIcon();
    static void OnIconLoaded(uint64_t generation, std::shared_ptr<engine::Sprite> sprite);
    static bool HasLaterRequestFor(const engine::Image* image);
    /// Drops every queued request for image (its answer would arrive after a newer picture).
    static void ForgetRequestsFor(const engine::Image* image);
    static void DropFirstIcon();
    static bool EnsureIconPool();
};
