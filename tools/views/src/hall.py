"""The hall: the equipped gun turning in the 3D scene behind a see-through upper area, a row of
round feature buttons under the top bar, the running boosts on the left, speed-up and auto-merge
on the right, the gun viewer and the challenge panel beside the gun's name, the merge board on an
opaque backdrop with the quick buy and the battle button, the one-line hall tip and the gold
rain. The top resource bar comes with it (a window of its own). The side drawer ("shouqi") slides
in from the left with shortcuts to the tasks and the player info.

On a screen taller than the reference (the width is matched, so the canvas grows taller than
1200) the upper rows keep their distance from the top bar and the board with the gun's tabs keeps
its distance from the bottom: the extra height goes to the gun between them. Places are written
in reference units, from the top edge (TOP) or the bottom edge (BOTTOM) of the 640 x 1200 canvas."""
from viewkit import *

BOARD = "UISprites/board/"
IMG = "UISprites/hall/"
VIDEO = "UISprites/videos/VideoIcon"
ANIM = "Builds/Hall/anim/"
# A centre height of the reference canvas measured from its top or its bottom edge.
TOP = lambda y: y - 600
BOTTOM = lambda y: y + 600


def small(name, size, scale=2 / 3, **kw):
    """A small text: drawn from the 24 px glyphs the hall already uses, scaled down, so the hall
    opens no font size of its own (each size of the CJK font costs its own glyph tables), and
    without the outline, which would draw every glyph five times."""
    w, h = size
    return Label(name, "small", font=24, size=(round(w / scale), round(h / scale)), scale=(scale, scale, 1),
                 outline=False, **kw)


def click():
    """The click sound of a button (a new component list for each button)."""
    return [Comp("ButtonSound", SoundPath="sounds/UI/Button")]


def dot(name, at=(26, 26), bind=None, alpha=False):
    """A red dot on a button's corner: hidden until the code shows it, or (alpha) a canvas group
    the code fades in."""
    if alpha:
        return Icon(name, IMG + "RedDot", at=at, size=(26, 26), bind=(bind or name) + ":CanvasGroup",
                    comps=[Comp("CanvasGroup", alpha=0, blocksRaycasts=False)])
    return Icon(name, IMG + "RedDot", at=at, size=(26, 26), active=False, bind=(bind or name) + ":")


def tag(name, key, at, color="danger", bind=True, active=False, size=(64, 28)):
    """A small ribbon with a word ("Free", "New") on a button."""
    return Image(name, sprite=IMG + "Tag", color=color, at=at, size=size, active=active,
                 bind=(name + ":") if bind is True else bind)[
        small("Text", size, key=key, color="white")]


def plate(name, icon, key, x, y, extra=(), caption=None):
    """A round feature button of the upper hall: the icon on a blue plate with its caption below,
    kept under the top bar (y is the centre height on the reference canvas)."""
    node = Image(name, sprite=IMG + "Plate", raycast=True, anchor="top", at=(x, TOP(y)), size=(66, 66),
                 bind=name + ":Button")
    node.comps = [Comp("Button", targetGraphic=Ref(node, "Image"))] + click()
    label = caption or small("Caption", (80, 24), key=key, color="white", at=(0, -44))
    node[Icon("Icon", IMG + icon, size=(46, 46)), label, *extra]
    return node


# ----------------------------------------------------------------------------- upper hall

# The row under the top bar.
ROW_Y = 424
row = [
    plate("SignButton", "Sign", "HallSign", -273, ROW_Y, [dot("SignTip")]),
    plate("LuckyButton", "Lucky", "HallLucky", -195, ROW_Y, [dot("LuckyTip")]),
    plate("RankButton", "Rank", "HallRank", -117, ROW_Y),
    plate("TaskButton", "Task", "HallTask", -39, ROW_Y, [dot("TaskTip", alpha=True)]),
    plate("ShopButton", "Shop", "HallShop", 39, ROW_Y,
          [dot("ShopReadPoint"), tag("ShopTip", "HallFree", (0, 30), color="confirm")]),
    plate("TimePropButton", "TimeProp", "HallTimeProp", 117, ROW_Y),
    plate("FreeGoldButton", "FreeGold", "HallFreeGold", 195, ROW_Y),
    plate("SettingButton", "Setting", "HallSetting", 273, ROW_Y),
]

# The speed-up button shows the time left under it, or "X2" with its tag while none runs.
speed_time = Group("Time", at=(0, -44), size=(110, 26))[
    Image("SpeedUpTag", sprite=IMG + "Tag", color="gold", size=(58, 26), bind="SpeedUpTag:"),
    small("SpeedUpTime", (110, 26), scale=0.84, text="X2", color="white", bind=True),
]
speed = plate("DoubleSpeedButton", "SpeedUp", None, 266, 318, caption=speed_time)
automix = plate("AutoMixButton", "AutoMix", "HallAutoMix", 266, 226, [dot("AutoMixRedPoint")])

# The gun area: a see-through drag catcher over the gun the scene shows; drags turn the gun.
# A see-through surface under the rows around the gun (their buttons take the touches they
# cover); on a taller screen it grows with the band between them, and the gun in it.
drag_area = Image("GunModelOperate", color="clear", raycast=True, anchor="fill-column", at=(0, 282),
                  size=(400, 300 - 1200), comps=[Comp("GunModelOperate")])
gun_name = Label("GunNameText", "gold", font=28, text="", at=(0, 16), size=(220, 36), bind=True)
gun_type = Label("GunTypeText", "small", font=24, color="soft", text="", at=(0, -18), size=(220, 32), bind=True)
name_plate = Image("SwitchGunButton2", sprite=FRAME, sliced=True, color="toast", raycast=True, anchor="bottom",
                   at=(0, BOTTOM(112)), size=(226, 80), bind="SwitchGunButton2:Button")
name_plate.comps = [Comp("Button", targetGraphic=Ref(name_plate, "Image"))] + click()
name_plate[gun_name, gun_type]

arrow = Image("ArrowButton", sprite=FRAME, sliced=True, color="toast", raycast=True, anchor="bottom",
              at=(-296, BOTTOM(112)), size=(44, 76), bind="ArrowButton:Button")
arrow.comps = [Comp("Button", targetGraphic=Ref(arrow, "Image"))] + click()
arrow[Icon("Icon", IMG + "Arrow", size=(30, 30))]

switch_gun = Btn("SwitchGunButton", "cancel", text="", size=(150, 64), anchor="bottom", at=(-192, BOTTOM(112)),
                 bind=True, comps=click())[
    Icon("Mark", BOARD + "Scope", at=(-44, 0), size=(42, 42)),
    Label("Caption", "caption", font=26, key="HallGuns", align="MiddleLeft", at=(26, 0), size=(80, 40)),
    tag("NewGunEffectTag", "HallNew", (56, 30), size=(44, 26)),
    # The attachment dot sits on the left corner: the new-effect tag holds the right one.
    dot("PendantTip", at=(-70, 28), alpha=True),
]

# The challenge entry with its panel: locked before the unlock stage; afterwards today's free
# entries and the best score, a "free" tag or a video tag.
lock = Group("ChallengeLockObj", anchor="fill", bind="ChallengeLockObj:")[
    Icon("Lock", IMG + "Lock", at=(-56, -20), size=(26, 26)),
    small("Caption", (120, 24), key="HallChallengeLock", color="white", at=(14, -20)),
]
unlock = Group("ChallengeUnlockObj", anchor="fill", active=False, bind="ChallengeUnlockObj:")[
    small("ChallengeUnlockTip1", (172, 22), color="white", at=(0, -12), bind=True),
    small("ChallengeUnlockTip2", (172, 22), color="gold", at=(0, -32), bind=True),
    tag("ChallengeHaveFreeTag", "HallFree", (-62, 40), color="confirm", size=(56, 26)),
    Image("ChallengeNoFreeTag", sprite=IMG + "Tag", color="neutral", at=(-62, 40), size=(56, 26), active=False,
          bind="ChallengeNoFreeTag:"),
    Icon("ChallengeVideoTag", VIDEO, at=(-66, 40), size=(30, 22), active=False, bind="ChallengeVideoTag:"),
]
train = Btn("TrainButton", "cancel", text="", size=(180, 92), anchor="bottom", at=(206, BOTTOM(112)), bind=True,
            comps=click())[
    Icon("Mark", BOARD + "Trophy", at=(-34, 18), size=(34, 34)),
    Label("Caption", "caption", font=26, key="HallChallenge", at=(22, 18), size=(80, 34)),
    lock, unlock,
    dot("ChallengeReadPoint", at=(84, 40)),
]

# ----------------------------------------------------------------------------- tip and gold rain

# The tip's picture comes with each tip (nothing loaded until the first one).
tip_image = Image("HallTipImage", preserve=True, at=(-170, 0), size=(48, 48), bind=True)
tip_text = Label("HallTipText", "body", font=26, text="", at=(24, 0), size=(340, 44), bind=True)
hall_tip = Image("HallTip", sprite=FRAME, sliced=True, color="toast", anchor="bottom", at=(0, BOTTOM(196)),
                 size=(430, 60), active=False, bind="HallTip:")
# The tip pops in and fades near the end of its second; the controller's timer moves the queue
# on, so the clip calls nothing.
hall_tip.comps = [Comp("CanvasGroup", blocksRaycasts=False), Comp("Animator", controller={"asset": ANIM + "HallTip"})]
hall_tip[tip_image, tip_text]

# Coins falling over the gun area; restarted by each output boost. Particles live in 3D: the hall
# hangs the effect in front of the weapon camera, so sizes, speeds and the box (its scale) are in
# that camera's units: the unit box of the shape straddles the screen's upper edge (0.75 above the
# middle at the effect's depth).
gold_rain = Node("GoldRainEffect", size=(1, 1), active=False, bind="GoldRainEffect:")
gold_rain.comps = [
    Comp("ParticleSystem", duration=1.0, looping=True, startLifetimeMin=1.8, startLifetimeMax=2.4, startSpeedMin=0.0,
         startSpeedMax=0.0, startSizeMin=0.035, startSizeMax=0.055, gravityModifier=0.06, playOnAwake=True,
         maxParticles=130, emissionEnabled=True, rateOverTime=50.0, shapeEnabled=True, shapeType="Box",
         simulationSpace="Local"),
    Comp("ParticleSystemRenderer", material={"asset": "Builds/Hall/fx/GoldRain"}, sortingOrder=1),
]

# ----------------------------------------------------------------------------- lower hall

# The lower hall is a plain colour: a picture this size would cost more memory than the rest
# of the hall's art together.
board_back = Image("BoardBack", color="hall", anchor="fill-bottom", pivot=(0.5, 0), at=(0, 0), size=(0, 672),
                   raycast=True)
top_shade = Image("TopShade", color=(0.03, 0.06, 0.16, 0.55), anchor="fill-top", pivot=(0.5, 1), size=(0, 136))

stage_text = Label("StageText", "caption", font=28, text="", at=(0, 30), size=(170, 40), bind=True)
level_desc = Label("LevelDescText", "caption", font=24, key="KEY_Button_17", at=(0, -4), size=(170, 34), bind=True)
battle = Btn("BattleButton", "danger", text="", size=(168, 128), anchor="bottom", at=(224, BOTTOM(-505)),
             bind="BattleButton", comps=click())
battle[stage_text, level_desc,
       Label("Go", "small", key="BoardBattle", font=24, color="white", at=(0, -38), size=(170, 28))]
gold_mode = Icon("GoldeModeEffect", IMG + "GoldGlow", anchor="bottom", at=(224, BOTTOM(-505)), size=(260, 260),
                 active=False, bind="GoldeModeEffect:")

view("Builds/Hall/HallPanel",
     Window("HallPanel", "HallBhvr", "Base", view_name="Hall", anim="hall", top_player=True, role_info=True)[
         top_shade,
         drag_area,
         gold_rain,
         board_back,
         *row,
         Use("HallAdditionView", "Builds/Hall/HallAdditionView", at=(16, -236), bind="HallAdditionView:HallAdditionView"),
         speed,
         automix,
         name_plate,
         arrow,
         switch_gun,
         train,
         hall_tip,
         Use("GunBag", "Builds/Hall/GunBag", anchor="fill", bind="GunBagView:GunBagView"),
         gold_mode,
         battle,
         Use("SupplyFlyBox", "Builds/Hall/SupplyFlyBox", bind="SupplyFlyBox:SupplyFlyBox"),
         # A shake of the phone sorts the board.
         Node("ShakeSort", anchor="fill", comps=[Comp("ShakeSortBag")]),
     ])

# ----------------------------------------------------------------------------- side drawer


def entry(name, icon, key, y, point):
    """One shortcut of the drawer: icon, caption and its red point (as the view shows it)."""
    node = Btn(name, "cancel", text="", size=(230, 84), at=(0, y), bind=True, comps=click())
    node[Icon("Icon", IMG + icon, at=(-76, 0), size=(50, 50)),
         Label("Caption", "caption", key=key, font=28, align="MiddleLeft", at=(30, 0), size=(130, 44)),
         Icon(point, IMG + "RedDot", at=(100, 28), size=(24, 24), group=True, bind=point + ":CanvasGroup")]
    return node


def zero_alpha(node):
    """The red point starts hidden (alpha 0)."""
    for c in node.children:
        if c.name.endswith("RedPoint"):
            c.group = False
            c.comps = [Comp("CanvasGroup", alpha=0)]
    return node


back_arrow = Image("ArrowButton", sprite=FRAME, sliced=True, color="toast", raycast=True, at=(166, 0), size=(44, 96),
                   bind="ArrowButton:Button")
back_arrow.comps = [Comp("Button", targetGraphic=Ref(back_arrow, "Image"))] + [
    Comp("ButtonSound", SoundPath="sounds/UI/CloseWindow")]
back_arrow[Icon("Icon", IMG + "Arrow", size=(30, 30), rot=180)]

view("Builds/Hall/shouqi",
     Window("shouqi", "HallSideBhvr", "Popup", view_name="HallSide", bg="dim", bg_button=True, bg_bind="BgButton",
            anim="drawer", top_player=True)[
         Panel("Panel", at=(-166, 40), size=(288, 640))[
             Badge("TitleBar", key="HallSideTitle", at=(0, 290), size=(220, 64)),
             zero_alpha(entry("NoticeButton", "Notice", "HallSideNotice", 170, "NoticeRedPoint")),
             zero_alpha(entry("MailButton", "Mail", "HallSideMail", 66, "MailRedPoint")),
             zero_alpha(entry("TaskButton", "Task", "HallSideTask", -38, "TaskRedPoint")),
             zero_alpha(entry("SettingButton", "Setting", "HallSideSetting", -142, "SettingRedPoint")),
             back_arrow,
         ],
     ])
