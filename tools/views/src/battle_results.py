"""The windows that close a battle: the revive offer with its countdown ring, the failure window,
the success window with its reward rows and the reward multiplier, and the post-battle chest.
The failure and success windows carry the loading cover that takes the player home."""
from viewkit import *

IMG = "UISprites/battle/"
ANIMS.update({"battle_revive": "Builds/fuhuo/anim/Revive", "battle_fail": "Builds/levelfail/anim/Levelfail",
              "battle_success": "Builds/levelsucsses/anim/Levelsucsses", "battle_chest": "Builds/chestreword/anim/Chest"})


def click():
    return [Comp("ButtonSound", SoundPath="sounds/UI/Button")]


def shut():
    return [Comp("ButtonSound", SoundPath="sounds/UI/CloseWindow")]


def cover():
    """The loading cover: full screen, clear until the way home begins."""
    node = Group("Cover", anchor="fill", comps=[Comp("CanvasGroup", alpha=0, blocksRaycasts=False)])[
        Veil("Back", color="screen"),
        Label("Text", "caption", key="BattleLoading", at=(0, 0), size=(500, 60)),
    ]
    node.comps.append(Comp("BattleQuit", LoadImageCanvasGroup=Ref(node, "CanvasGroup")))
    node.bind("battleQuit:BattleQuit")
    return node


def tap_guard():
    """A clear cover over the whole window for its first moments. These windows open in the place
    of another (the revive offer, the success window's multiplier) and keep their buttons off its
    buttons; in those first moments no tap meant for the window before lands anywhere."""
    return Image("TapGuard", color=(0, 0, 0, 0), anchor="fill", raycast=True, comps=[Comp("TapGuard", seconds=0.3)])


# ----------------------------------------------------------------------------- revive
class Fill(Image):
    """A radial fill (the countdown ring)."""

    def image_comp(self):
        comp = super().image_comp()
        comp.fields.update({"type": "Filled", "fillMethod": "Radial360", "fillAmount": 1})
        return comp


fill = Fill("FillItem", sprite=IMG + "Ring", size=(220, 220), color="progress", bind=True)
revive_btn = Btn("ReviveBtn", "confirm", at=(0, -167), size=(300, 96), bind=True,
                 comps=[Comp("CanvasGroup")] + click())[
    Icon("Video", "UISprites/videos/VideoIcon", at=(-90, 0), size=(50, 40)),
    Label("Caption", "caption", key="BattleRevive", at=(24, 0), size=(180, 60)),
]
revive_btn.bind("ReviveCanvasGroup:CanvasGroup")
# Offered only after a video attempt, once the loading overlay has gone.
revive_cancel = Btn("ReviveCancelBtn", "cancel", key="BattleReviveCancel", at=(0, -253), size=(220, 70), bind=True,
                    comps=[Comp("CanvasGroup", alpha=0, blocksRaycasts=False, interactable=False)] + shut())
revive_cancel.bind("ReviveCancelCanvasGroup:CanvasGroup")

view("Builds/fuhuo/fuhuo",
     Window("fuhuo", "BattleReviveBhvr", "Popup", view_name="BattleRevive", bg="dim", anim="battle_revive")[
         # Its buttons stand above those of the windows that can take its place (the failure
         # window, the success window of a challenge), so a tap on 继续 a moment after the
         # countdown ends lands on their panel, not on a button.
         Panel("Panel", at=(0, 55), size=(540, 610))[
             Badge("TitleBar", key="BattleReviveTitle", at=(0, 285), size=(320, 84)),
             Label("FailText", "body", text="", font=30, color="gold", at=(0, 207), size=(460, 50), bind=True),
             Image("RingBack", sprite=IMG + "Ring", size=(220, 220), color=(0.02, 0.04, 0.12, 0.6), at=(0, 65)),
             Group("Ring", at=(0, 65), size=(220, 220))[fill],
             Label("TimeText", "heading", text="5", font=90, color="white", at=(0, 65), size=(160, 120), bind=True),
             Label("Desc", "small", key="BattleReviveDesc", font=26, at=(0, -87), size=(440, 40)),
             revive_btn,
             revive_cancel,
         ],
     ])

# ----------------------------------------------------------------------------- failure
view("Builds/levelfail/levelfail",
     Window("levelfail", "BattleLevelFailedBhvr", "Popup", view_name="BattleLevelFailed", bg="dim",
            anim="battle_fail")[
         # The way home sits below every button of the revive offer and the pause window.
         Panel("Panel", at=(0, -5), size=(540, 690))[
             Icon("Banner", IMG + "Broken", at=(0, 140), size=(200, 190)),
             Badge("TitleBar", key="BattleStageFailTitle", at=(0, 325), size=(320, 84)),
             Label("StageText", "heading", text="", font=48, at=(0, -35), size=(400, 64), bind=True),
             Label("Tip", "body", key="BattleFailTip", font=28, at=(0, -135), size=(460, 50)),
             Btn("BackButton", "confirm", key="BattleBack", at=(0, -285), size=(300, 96), bind=True, comps=click()),
         ],
         cover(),
         tap_guard(),
     ])

# ----------------------------------------------------------------------------- success
def reward_row(name, y):
    return Group(name, at=(0, y), size=(360, 60), bind=None)[
        Icon("Icon", "icon/gold", at=(-80, 0), size=(56, 56)),
        Label("Amount", "gold", text="x0", font=44, align="MiddleLeft", at=(70, 0), size=(220, 60)),
    ]


row0 = reward_row("Row0", 40)
row1 = reward_row("Row1", -40)
rewards = Group("RewardList", at=(0, 5), size=(400, 180), comps=[Comp("CanvasGroup")])[row0, row1]
multiple = Group("Multiple", at=(0, -265), size=(400, 124), bind="MultipleBtnCanvas:CanvasGroup",
                 comps=[Comp("CanvasGroup", alpha=0)])[
    Use("DoubleRewardBtn", "Builds/common/MultipleRollingBtn", bind="DoubleRewardBtn:"),
]
close = Btn("CloseBtn", "cancel", key="BattleCollect", at=(0, -385), size=(220, 76), bind=True,
            comps=[Comp("CanvasGroup", alpha=0, blocksRaycasts=False, interactable=False)] + shut())
close.bind("CloseBtnCanvas:CanvasGroup")
title_bar = Badge("TitleBar", text="", at=(0, 435), size=(320, 84))
title_bar.bind("TitleText:Text", title_bar.children[0])
stage_text = Label("StageText", "heading", text="", font=50, at=(0, 195), size=(440, 64), bind=True,
                   comps=[Comp("CanvasGroup")])
stage_text.bind("StageTextCanvasGroup:CanvasGroup")
view("Builds/levelsucsses/levelsucsses",
     Window("levelsucsses", "BattleSuccessBhvr", "Popup", view_name="BattleSuccess", bg="dim",
            anim="battle_success",
            fields={"RewardList": [Ref(row0), Ref(row1)]},
            comps=[Comp("ExposureStatistics")])[
         # The multiplier and the collect button sit low, below every button of the windows this
         # one replaces (the revive offer, the pause window) and of those that go from over it
         # (the chest and its reward), so a tap meant for one of those presses nothing here.
         Panel("Panel", at=(0, -35), size=(560, 870))[
             Icon("Banner", IMG + "Star", at=(0, 320), size=(150, 142)),
             title_bar,
             stage_text,
             Label("EncourageText", "body", text="", font=28, at=(0, 135), size=(460, 44), bind=True),
             rewards, multiple, close,
         ],
         cover(),
         tap_guard(),
     ])

# ----------------------------------------------------------------------------- chest
chest_win = Window("chestreword", "OpenTreasureChestBhvr", "Popup", view_name="OpenTreasureChest", bg="dim",
                   anim="battle_chest")
chest_win.fields["Ani"] = Ref(chest_win, "Animator")
view("Builds/chestreword/chestreword",
     chest_win[
         Panel("Panel", at=(0, 20), size=(540, 640))[
             Badge("TitleBar", key="BattleChestTitle", at=(0, 300), size=(320, 84)),
             Btn("CloseButton", "close", at=(244, 294), bind=True, comps=shut()),
             Icon("Rays", "UISprites/videos/Rays", at=(0, 90), size=(380, 380)),
             Icon("Chest", "image/chest1", at=(0, 90), size=(240, 240)),
             Btn("GetButton", "confirm", at=(0, -200), size=(300, 96), bind=True, comps=click())[
                 Icon("Video", "UISprites/videos/VideoIcon", at=(-100, 0), size=(50, 40)),
                 Label("Caption", "caption", key="BattleChestOpen", at=(24, 0), size=(200, 60)),
             ],
         ],
         tap_guard(),
     ])
