"""The start screen and the loading cover."""
from viewkit import *

view("Builds/Start/StartPanel",
     Window("StartPanel", "StartBhvr", "Loading", view_name="Start", bg="screen")[
         Label("Title", "logo", text="LUMO", at=(0, 260), size=(560, 120)),
         Image("Gun", sprite="Builds/Start/img/StartGun", preserve=True, group=True, size=(360, 180),
               bind="GunCanvasGroup:CanvasGroup"),
         Bar("LoadingSlider", anchor="bottom", at=(0, 160), size=(520, 28), bind=True),
         Label("LoadingText", "status", text="0.00%", anchor="bottom", at=(0, 210), size=(300, 50), bind=True),
         Label("Version", "small", anchor="bottom", at=(0, 60), size=(600, 40), bind=True),
         # The failure tip with its retry button, shown when a start-up step fails.
         Veil("TipBox", active=False, bind="TipBox:")[
             Panel("Panel", size=(520, 320))[
                 Label("TipText", at=(0, 60), size=(460, 120), bind=True),
                 Btn("TipButton", "confirm", key="KEY_Button_35", at=(0, -90), size=(240, 80), bind=True),
             ],
         ],
     ])

view("Builds/Loading/LoadingPanel",
     Window("LoadingPanel", "LoadingBhvr", "Loading", view_name="Loading", bg="screen")[
         Bar("LoadingSlider", anchor="bottom", at=(0, 160), size=(520, 28), bind=True),
     ])
