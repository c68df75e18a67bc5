"""The battle screen and its two small dialogs. The screen lets touches through everywhere except
its pause button (the aim takes raw pointer events): the clock and the stage or score at the top,
the sub-level dots under them, the crosshair and the fail-target overlay, the flying words and
gold, the boss banner, the aim tip, the chest pick-up and the black style fade. The pause dialog
and the powerful-bullet offer are dimmed pop-ups that block the battle beneath them."""
from viewkit import *

IMG = "UISprites/battle/"
ANIM = "Builds/gameplay/anim/"
ANIMS.update({"battle_hud": ANIM + "Hud", "battle_pause": ANIM + "Pause",
              "battle_offer": "Builds/loseshipin/anim/Offer"})


def click():
    return [Comp("ButtonSound", SoundPath="sounds/UI/Button")]


def shut():
    return [Comp("ButtonSound", SoundPath="sounds/UI/CloseWindow")]


def animator(name):
    return Comp("Animator", controller={"asset": ANIM + name})


# ----------------------------------------------------------------------------- top bar
time_text = Label("Time", "heading", text="00:00", font=52, color="white", at=(22, 0), size=(170, 64),
                  bind=True, comps=[animator("Time")])
clock = Group("Clock", anchor="top", at=(0, -70), size=(220, 72), bind="TimeCanvasGroup:CanvasGroup",
              comps=[Comp("CanvasGroup", interactable=False, blocksRaycasts=False)])[
    Image("Back", sprite=FRAME, sliced=True, color=(0.02, 0.04, 0.12, 0.55), anchor="fill"),
    Icon("Icon", IMG + "Clock", at=(-78, 0), size=(40, 40)),
    time_text,
]
plus = Label("TimePlusText", "heading", text="+0", font=44, color="progress", anchor="top", at=(150, -70),
             size=(140, 60), bind=True, comps=[Comp("CanvasGroup", alpha=0, blocksRaycasts=False)])
plus.bind("TimePlusCanvasGroup:CanvasGroup")

stage = Label("Stage", "title", text="", font=34, anchor="top", at=(0, -128), size=(300, 44), bind=True)
score = Group("ScoreObj", anchor="top", at=(0, -132), size=(320, 52), bind="ScoreObj:", active=False)[
    Label("Label", "small", key="BattleScoreLabel", font=26, color="gold", at=(-90, 0), size=(100, 40)),
    Label("TotleScore", "heading", text="0", font=40, color="white", align="MiddleLeft", at=(60, 0), size=(200, 52),
          bind=True),
]

dots = []
for i in range(5):
    dot = Group("Dot%d" % (i + 1), at=(-96 + 48 * i, 0), size=(36, 36),
                comps=[Comp("CanvasGroup", alpha=0, blocksRaycasts=False), animator("Dot")])[
        Icon("Lit", IMG + "Dot", anchor="fill")]
    dots.append(dot)
stage_row = Group("StageObject", anchor="top", at=(0, -180), size=(260, 40), bind="StageObject:")[
    *[Icon("Slot%d" % (i + 1), IMG + "DotEmpty", at=(-96 + 48 * i, 0), size=(36, 36)) for i in range(5)],
    *dots,
]

option = Btn("OptionButton", "cancel", text="", anchor="top-right", at=(-58, -70), size=(84, 84), bind=True,
             comps=click())[Icon("Icon", IMG + "Pause", anchor="fill")]

# The auto-aim option stays locked: shown greyed with the lock picture the hall's locked entries
# wear, touch-dead.
auto = Btn("AutoButton", "locked", text="", anchor="top-left", at=(64, -70), size=(96, 84), bind=True,
           comps=[Comp("CanvasGroup", blocksRaycasts=False)] + click())[
    Label("AutoWord", "small", key="BattleAuto", font=20, color="locked_text", at=(0, -18), size=(92, 36),
          bind="AutoWord:CanvasGroup", comps=[Comp("CanvasGroup")]),
    Icon("Lock", "UISprites/hall/Lock", at=(0, 14), size=(34, 34)),
]
auto_tip = Group("AutoTip", anchor="top-left", at=(170, -130), size=(240, 60), bind="AutoTip:CanvasGroup",
                 comps=[Comp("CanvasGroup", alpha=0, blocksRaycasts=False)])[
    Label("AutoTipText", "small", text="", anchor="fill", bind=True),
    Bar("AutoSlider", at=(0, -40), size=(200, 16), active=False, bind=True),
    Btn("CloseAutoButton", "close", at=(110, 24), size=(40, 40), active=False, bind=True, comps=shut()),
]

# ----------------------------------------------------------------------------- middle
aim_tip = Group("AimTip", anchor="bottom", at=(0, 300), size=(580, 104), bind="AimTipCanvasGroup:CanvasGroup",
                comps=[Comp("CanvasGroup", alpha=0, blocksRaycasts=False), animator("AimTip")])[
    Image("Back", sprite=FRAME, sliced=True, color=(0.02, 0.04, 0.12, 0.5), anchor="fill"),
    Label("Text", "body", text="", font=24, anchor="fill", pad=(14, 6), bind="AimTipText"),
]
aim_tip.bind("AimTipAnimator:Animator")

boss = Group("PrepareBossObject", at=(0, 230), size=(560, 120), bind="PrepareBossObject:",
             comps=[Comp("CanvasGroup", alpha=0, blocksRaycasts=False), Comp("Animator", controller={"asset": ANIM + "Boss"}),
                    Comp("AnimatorPlayOnce")])[
    Image("Banner", sprite=FRAME, sliced=True, color="danger", anchor="fill")[
        Label("BossPrepareText", "heading", text="", font=50, color="white", anchor="fill", bind=True)],
]
# The one-shot helper plays the banner's own Animator, whose controller holds the "BOSS" clip.
boss.comps[2].fields["ani"] = Ref(boss, "Animator")

chest_goal = Group("ChestGoal", anchor="top-left", at=(70, -250), size=(80, 80), bind="TreasureChestTargetTransform:RectTransform")
chest = Icon("ChestIcon", "image/chest1", at=(0, 0), size=(80, 80), bind="TreasureChestTransform:RectTransform",
             comps=[Comp("CanvasGroup", alpha=0, blocksRaycasts=False)])
chest.bind("TreasureChest:CanvasGroup")

black = Image("BlackImage", color=(0, 0, 0, 0), anchor="fill", bind=True,
              comps=[Comp("BattleSwitchScene", switchTime=1)])
black.comps[0].fields["image"] = Ref(black, "Image")

# ----------------------------------------------------------------------------- tutorial
mask_hole = Image("Hole", color=(1, 1, 1, 0), size=(200, 200))
mask_l = Image("Left", color=(0, 0, 0, 1), size=(10, 10), pivot=(1, 0.5), raycast=True)
mask_r = Image("Right", color=(0, 0, 0, 1), size=(10, 10), pivot=(0, 0.5), raycast=True)
mask_t = Image("Top", color=(0, 0, 0, 1), size=(10, 10), pivot=(0.5, 0), raycast=True)
mask_b = Image("Bottom", color=(0, 0, 0, 1), size=(10, 10), pivot=(0.5, 1), raycast=True)
# The mask moves with its hole, which may be anywhere on the canvas: it must reach past the canvas
# every way from any point of it, on every shape of window. The widest canvas (matching the height)
# is 1200 units times the window's width over its height, the tallest (matching the width) 640
# times its height over its width; with the smallest window (160 x 300) on a display up to 7680
# pixels either way, both stay under 32768 units, so twice that covers them all.
mask = Group("Mask", size=(65536, 65536))[mask_hole, mask_l, mask_r, mask_t, mask_b]
mask.comps = [Comp("MaskItem", HighLightImage=Ref(mask_hole, "Image"), CenterImage=Ref(mask_hole, "RectTransform"),
                   LeftImage=Ref(mask_l, "RectTransform"), RightImage=Ref(mask_r, "RectTransform"),
                   TopImage=Ref(mask_t, "RectTransform"), BottomImage=Ref(mask_b, "RectTransform"))]
frame = Image("HighLight", sprite=IMG + "Ring", size=(210, 210), color="gold")
tip_text = Label("TipText", "body", text="", font=30, anchor="fill", pad=(16, 8))
tip = Group("Tip", size=(520, 100), comps=[Comp("CanvasGroup", alpha=0, blocksRaycasts=False)])[
    Image("Back", sprite=FRAME, sliced=True, color="panel", anchor="fill"), tip_text]
ok = Btn("OkBtn", "confirm", key="KEY_Button_OK", at=(0, -420), comps=[Comp("CanvasGroup", alpha=0, blocksRaycasts=False)] + click())
time_goal = Group("TimeGoal", anchor="top", at=(0, -70), size=(120, 66))
layer = Group("Layer", anchor="fill", comps=[Comp("CanvasGroup", alpha=0, blocksRaycasts=False)])[mask, frame]
teach = Group("Teach", anchor="fill")[time_goal, layer, tip, ok]
teach.comps = [Comp("BattleTeach", HighLightImage=Ref(frame, "RectTransform"), MaskItem=Ref(mask, "MaskItem"),
                    HighLightCanvas=Ref(layer, "CanvasGroup"), TipTextCanvas=Ref(tip, "CanvasGroup"),
                    TipText=Ref(tip_text, "Text"), TipTextRect=Ref(tip, "RectTransform"), OkBtn=Ref(ok, "Button"),
                    OkBtnCanvasGroup=Ref(ok, "CanvasGroup"), AimTipText=Ref(aim_tip.children[1], "Text"),
                    AimTipCanvas=Ref(aim_tip, "CanvasGroup"),
                    TimeText=Ref(time_text, "Text"), TimeHighLigtTarget=Ref(time_goal, "RectTransform"),
                    ParentObject=Ref(teach), TeachStage=1, speed=6)]

words = Group("FlyWordObjParent", anchor="fill", bind="FlyWordObjParent:")
golds = Group("FlyGoldParent", anchor="fill", bind="FlyGoldParent:")
parent = Group("Play", anchor="fill", bind="ParentRectTransform:RectTransform")[
    Use("FailTargetOverlay", "Builds/gameplay/FailTargetOverlay"),
    Use("FrontSight", "Builds/gameplay/FrontSight"),
    words, golds, boss, chest_goal, chest,
    Use("WordFlyTemplate", "Builds/gameplay/BattleWordFly", active=False, bind="WordFlyTemplate:"),
    Use("GoldFlyTemplate", "Builds/gameplay/BattleGoldFly", active=False, bind="GoldFlyTemplate:"),
]

view("Builds/gameplay/gameplay",
     Window("gameplay", "BattleBhvr", "Base", view_name="Battle", anim="battle_hud",
            fields={"StageList": [Ref(d) for d in dots]})[
         parent, aim_tip, clock, plus, stage, score, stage_row, auto, auto_tip, option, teach, black,
     ])

# ----------------------------------------------------------------------------- pause
view("Builds/gameplay/zanting",
     Window("zanting", "PauseBhvr", "Popup", view_name="Pause", bg="dim", bg_button=True, bg_bind="BgButton",
            anim="battle_pause")[
         Panel("Panel", at=(0, 20), size=(520, 480))[
             Badge("TitleBar", key="BattlePause", at=(0, 220), size=(300, 80)),
             Btn("CloseButton", "close", at=(236, 216), bind=True, comps=shut()),
             Icon("Icon", IMG + "Pause", at=(0, 100), size=(110, 110)),
             Label("QuitTip", "small", key="BattleQuitTip", at=(0, 10), size=(440, 34)),
             Btn("QuitButton", "danger", key="BattleQuitBattle", at=(0, -110), size=(300, 92), bind=True, comps=click()),
         ],
     ])

# ----------------------------------------------------------------------------- powerful-bullet offer
view("Builds/loseshipin/loseshipin",
     Window("loseshipin", "BattleAssistanceBhvr", "Popup", view_name="BattleAssistance", bg="dim",
            anim="battle_offer")[
         Panel("Panel", at=(0, 20), size=(540, 600))[
             Badge("TitleBar", key="BattleOfferTitle", at=(0, 280), size=(320, 84)),
             Btn("CloseButton", "close", at=(244, 274), bind=True, comps=shut()),
             Icon("Bullet", IMG + "Bullet", at=(0, 130), size=(150, 200)),
             Label("Desc", "body", key="BattleOfferDesc", font=28, at=(0, -20), size=(460, 80)),
             Label("TimeText", "caption", text="15秒", font=36, color="gold", at=(0, -90), size=(200, 50), bind=True),
             Btn("GetButton", "confirm", at=(0, -190), size=(300, 96), bind=True, comps=click())[
                 Icon("Video", "UISprites/videos/VideoIcon", at=(-100, 0), size=(50, 40)),
                 Label("Caption", "caption", key="BattleOfferGet", at=(24, 0), size=(200, 60)),
             ],
         ],
     ])
