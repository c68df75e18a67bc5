/*
 * Fills the compose pop-up from a single item id. ShowByPendantID stores the id and Fill reads it
 * back once the view is there, taking icon and name from the item config, and frame colour and
 * bonus text from PlayerPendantProxy. Both buttons end in Hide.
 */
#include "collection/pendant/MessagePendantComposeSuccessWin.h"

#include <string>

#include "collection/pendant/PlayerPendantProxy.h"
#include "data/config/GameConfigManager.h"
#include "framework/util/LanguageUtil.h"
#include "framework/ui/UITools.h"

void MessagePendantComposeSuccessBhvr::RemoveAllListen()
{
    for (engine::Button* b : {CloseButton.Get(), ConfirmButton.Get()}) {
        if (b) b->onClick.RemoveAllListeners();
    }
}

void MessagePendantComposeSuccessWin::OnSetBehavior()
{
    auto* view = ViewAs<MessagePendantComposeSuccessBhvr>();
    if (!view) return;
    if (engine::Button* b = view->CloseButton.Get())
        b->onClick.AddListener(this, &MessagePendantComposeSuccessWin::OnClickClose);
    if (engine::Button* b = view->ConfirmButton.Get()) {
        b->onClick.AddListener(this, &MessagePendantComposeSuccessWin::OnClickConfirm);
    }
}

void MessagePendantComposeSuccessWin::ShowByPendantID(uint32_t id)
{
    mId = id;
    // An active window is refilled in place. Otherwise Fill waits for the Show callback and reads
    // mId only then, so an id set in the meantime is the one drawn.
    if (IsActive()) {
        Fill();
        return;
    }
    Show([this](UIWindow*) { Fill(); });
}

void MessagePendantComposeSuccessWin::Fill()
{
    auto* view = ViewAs<MessagePendantComposeSuccessBhvr>();
    if (!view) return;
    const auto& items = GameConfigManager::Instance().CfgItemBase;
    // Without a config row, icon path and name become empty strings, while frame and bonus are
    // still looked up by id.
    const Configs::ItemBaseData* row = items ? items->Item(static_cast<long long>(mId)) : nullptr;
    if (engine::Image* image = view->LevelImage.Get()) {
        UITools::FillIcon("image/l" + std::to_string(PlayerPendantProxy::ColourOf(mId)), image, true);
    }
    if (engine::Image* image = view->ItemIconImage.Get()) UITools::FillIcon(row ? row->icon : "", image, true);
    if (engine::Text* t = view->PendantNameText.Get()) t->SetText(row ? LanguageUtil::GetLanguage(row->nameKey) : "");
    if (engine::Text* t = view->PendantPropText.Get()) t->SetText(PlayerPendantProxy::GetPropStrById(mId));
}
