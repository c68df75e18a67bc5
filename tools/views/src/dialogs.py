"""The common dialogs: message boxes, toast, touch blocker, spinner overlay."""
from viewkit import *

view("Builds/message/MessageClose",
     Window("MessageClose", "MessageCloseBhvr", "Popup", bg="dim", anim="dialog")[
         Panel("Panel", at=(0, 20), size=(560, 420))[
             Badge("TitleBar", key="KEY_Title_Tip", at=(0, 170), size=(300, 76)),
             Label("ConentText", at=(0, 30), size=(480, 190), bind=True),
             Btn("ConfirmButton", "confirm", key="KEY_Button_OK", at=(0, -135), bind=True),
             Btn("CloseButton", "close", at=(250, 180), bind=True),
         ],
     ])

view("Builds/message/MessageClose 1",
     Window("MessageCloseTwoBtn", "MessageCloseTwoBtnBhvr", "Popup", bg="dim", anim="dialog")[
         Panel("Panel", at=(0, 20), size=(560, 420))[
             Badge("TitleBar", key="KEY_Title_Tip", at=(0, 170), size=(300, 76)),
             Label("ConentText", at=(0, 30), size=(480, 190), bind=True),
             Btn("CloseButton", "cancel", key="KEY_Button_Cancel", at=(-130, -135), bind=True, label_bind="CloseText"),
             Btn("ConfirmButton", "confirm", key="KEY_Button_OK", at=(130, -135), size=(220, 88), bind=True,
                 label_bind="ConfirmText"),
         ],
     ])

# Swallows every touch while a window's template loads.
view("Builds/message/ObstructTouch",
     Window("ObstructTouch", "ObstructTouchBhvr", "Compel", bg="clear", bg_button=True, bg_bind="BgButton"))

view("Builds/tishi/tishi",
     Window("Toast", "ToastBhvr", "Tip", anim="dialog", touch=False)[
         Image("Panel", sprite=FRAME, sliced=True, color="toast", at=(0, 180), size=(560, 84))[
             Label("Text", anchor="fill", pad=(15, 0), bind=True),
         ],
     ])

view("Builds/sloading/sloading",
     Window("Sloading", "SloadingBhvr", "Net", bg="shade")[
         Image("LoadingSign", sprite=SPINNER, color="diamond", at=(0, 40), size=(120, 120), bind="_loadingSign:"),
         Label("LoadingText", "status", key="KEY_Loading", at=(0, -70), size=(400, 50)),
     ])
