/*
 * Tracks which parts of the UI changed, by stamping rectangles from a node up to the root with the
 * current generation. Elements with public settings join a watched list, and polling it turns
 * their differences into the same marks.
 */
#include "engine/ui/canvas/UiElement.h"

#include <typeinfo>
#include <vector>

#include "engine/ui/layout/RectTransform.h"

namespace engine {

namespace {
std::vector<UiElement*>& Watched()
{
    static std::vector<UiElement*> list;
    return list;
}
}  // namespace

UiElement::~UiElement()
{
    if (mWatchIndex < 0) return;
    auto& list = Watched();
    auto i = static_cast<size_t>(mWatchIndex);
    if (i < list.size() && list[i] == this) {
        // The last entry fills the gap and takes over the index, so removal needs no search but
        // does not keep the list's order.
        list[i] = list.back();
        list[i]->mWatchIndex = mWatchIndex;
        list.pop_back();
    }
}

void UiElement::MarkNode(Transform* t, bool all)
{
    if (!t) {
        ++sUnplaced;
        return;
    }
    for (; t; t = t->parent())
        if (RectTransform* r = AsRect(t)) {
            // A marked rectangle normally means its ancestors are marked too. After a move in the
            // hierarchy the new ancestors may not be, hence all.
            if (r->mDirtyGeneration == sGeneration && !all) return;
            r->mDirtyGeneration = sGeneration;
        }
}

void UiElement::MarkMovedNode(Transform* t)
{
    if (!t) {
        ++sUnplaced;
        return;
    }
    for (; t; t = t->parent())
        if (RectTransform* r = AsRect(t)) {
            if (r->mMovedGeneration == sGeneration) return;
            r->mMovedGeneration = sGeneration;
        }
}

void UiElement::MarkPosedBelow(Transform* t)
{
    for (; t; t = t->parent())
        if (RectTransform* r = AsRect(t)) {
            if (r->mPosedBelowGeneration == sGeneration) return;
            r->mPosedBelowGeneration = sGeneration;
        }
}

void UiElement::WatchSettings()
{
    if (mWatchIndex >= 0) return;
    mWatchIndex = static_cast<int>(Watched().size());
    Watched().push_back(this);
}

void UiElement::PollAllSettings()
{
    for (UiElement* e : Watched()) {
        switch (e->PollSettings()) {
        case SettingsChange::None: break;
        case SettingsChange::Drawn: MarkUiChanged(e->transform()); break;
        case SettingsChange::Layout: MarkLayoutChanged(e->transform()); break;
        }
    }
}

RectTransform* UiElement::rectTransform() const
{
    Transform* t = transform();
    // Looked up again only when the object's transform is a different one.
    if (t != mRectOf) {
        mRectOf = t;
        mRect = AsRect(t);
    }
    return mRect;
}

}  // namespace engine
