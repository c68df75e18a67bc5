"""The hall: a lit backdrop, the equipped gun on its stand, the gun viewer and challenge buttons
under it, the merge board with the quick buy and the trash, the battle button, and the supply
widgets. The top resource bar comes with it (a window of its own)."""
from viewkit import *

IMG = "UISprites/board/"

gun_icon = Icon("EquipGunIcon", "icon/gun/gun_01", at=(0, 300), size=(320, 230), bind=True)
gun_name = Label("EquipGunName", "caption", font=26, text="", at=(0, 118), size=(260, 44), bind=True)


def side_button(name, icon, key, x):
    btn = Btn(name, "cancel", text="", size=(168, 66), at=(x, 118), bind=name)
    btn[Icon("Mark", IMG + icon, at=(-52, 0), size=(46, 46)),
        Label("Caption", "caption", font=28, key=key, align="MiddleLeft", at=(22, 0), size=(100, 44))]
    return btn


battle = Btn("BattleButton", "danger", text="", size=(168, 128), at=(224, -505), bind="BattleButton")
battle[Icon("Mark", IMG + "Crosshair", at=(0, 20), size=(54, 54)),
       Label("Caption", "caption", font=28, key="BoardBattle", at=(0, -34), size=(170, 40))]

view("Builds/Hall/HallPanel",
     Window("HallPanel", "HallBhvr", "Base", view_name="Hall", bg="hall", bg_blocks=False, top_player=True,
            role_info=True)[
         Image("Background", sprite=IMG + "HallBack", anchor="fill", bind=True),
         Label("Title", "logo", text="LUMO", font=52, at=(0, 446), size=(300, 64), bind=True),
         Icon("Pedestal", IMG + "Pedestal", at=(0, 196), size=(380, 110)),
         gun_icon,
         gun_name,
         side_button("ViewGunButton", "Scope", "BoardGunView", -216),
         side_button("ChallengeButton", "Trophy", "BoardChallenge", 216),
         Use("GunBag", "Builds/Hall/GunBag", anchor="fill"),
         battle,
         Use("HallAdditionView", "Builds/Hall/HallAdditionView"),
         Use("SupplyFlyBox", "Builds/Hall/SupplyFlyBox"),
         # A shake of the phone sorts the board.
         Node("ShakeSort", anchor="fill", comps=[Comp("ShakeSortBag")]),
     ])
