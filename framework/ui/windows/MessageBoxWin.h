#pragma once

#include "engine/ui/widgets/Button.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIWindow.h"

#include <functional>
#include <string>

/// What the two message boxes share: a confirm and a close button, each running its stored action
/// and then closing the box, and a content text. It only hides. Every request replaces the stored
/// actions, even while the box is already showing (its text then stays), so the buttons run the
/// newest caller's actions. View has CloseButton, ConfirmButton and ConentText.
template <class View>
class MessageBoxWin : public UIWindow {
public:
    using Action = std::function<void()>;

    ListenMap ListenEvents() override { return {}; }
    /// Wires CloseButton to OnClickClose and ConfirmButton to OnClickConfirm.
    void OnSetBehavior() override
    {
        View* view = mUIResView();
        if (!view) {
            return;
        }
        if (engine::Button* button = view->CloseButton.Get()) {
            button->onClick.AddListener([this] { OnClickClose(); });
        }
        if (engine::Button* button = view->ConfirmButton.Get()) {
            button->onClick.AddListener([this] { OnClickConfirm(); });
        }
    }
    /// Only hides.
    void Hide() override { OnlyHide(); }

    /// Runs the close action, then hides.
    void OnClickClose() { RunThenHide(mCloseAction); }
    /// Runs the confirm action, then hides.
    void OnClickConfirm() { RunThenHide(mConfimAction); }

    View* mUIResView() const { return this->template ViewAs<View>(); }

protected:
    void StoreActions(Action confirmAction, Action closeAction)
    {
        mConfimAction = std::move(confirmAction);
        mCloseAction = std::move(closeAction);
    }
    /// The content into the shown view.
    static void SetContent(View& view, const std::string& content)
    {
        if (engine::Text* text = view.ConentText.Get()) {
            text->SetText(content);
        }
    }

private:
    void RunThenHide(const Action& stored)
    {
        // A copy: the action may ask for the box again and replace the stored one.
        Action action = stored;
        if (action) {
            action();
        }
        Hide();
    }

    Action mConfimAction;
    Action mCloseAction;
};
