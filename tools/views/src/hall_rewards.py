"""The reward and upsell pop-ups of the hall: the common reward (five cells, the opened box, the
extra-attachment offer), the level-up, the new gun, free gold and the free gun upgrade. The code
fills every cell, amount and picture; the texts here are only the fixed captions."""
from viewkit import *
from gun_stats import stat_rows

IMG = "UISprites/rewards/"
EMPTY = "UISprites/EmptyIcon"
RAYS = "Builds/commonreward/anim/Rays"


def rays(name="Rays", at=(0, 0), size=520):
    """The slowly turning sunburst behind a reward."""
    return Icon(name, IMG + "Rays", at=at, size=(size, size),
                comps=[Comp("Animator", controller={"asset": RAYS})])


def ribbon(key, at, width=460):
    """The gold title ribbon across the top of a panel."""
    return Icon("Ribbon", IMG + "Ribbon", at=at, size=(width, width * 120 // 460))[
        Label("Title", "title", key=key, font=38, at=(0, 8), size=(width - 140, 60)),
    ]


def cell(name, badge=False, size=112):
    """One reward cell (ItemBaseView): the tile, the item's icon, its count under it and, for
    attachments, the colour badge in the corner."""
    icon = Icon("Icon", EMPTY, at=(0, 8), size=(size - 32, size - 32))
    # The count keeps within its cell: the widest ("x888.8K") fits the cell's width.
    text = Label("NameAndCntText", "caption", text="", font=22, at=(0, -size // 2 + 16), size=(size - 6, 32))
    children = [icon, text]
    fields = {"Icon": Ref(icon, "Image"), "NameAndCntText": Ref(text, "Text")}
    if badge:
        level = Icon("LevelIcon", EMPTY, at=(-size // 2 + 18, size // 2 - 18), size=(34, 34), active=False)
        children.insert(1, level)
        fields["LevelIcon"] = Ref(level, "Image")
    node = Icon(name, IMG + "CellFrame", size=(size, size), comps=[Comp("ItemBaseView", **fields)])
    return node[tuple(children)]


def cell_row(count, at, badge=False, size=112, spacing=14):
    """A centred row of cells: hidden cells leave no gap."""
    cells = [cell("Cell%d" % i, badge, size) for i in range(count)]
    row = Group("Cells", at=at, size=(count * (size + spacing), size + 30),
                comps=[Comp("HorizontalLayoutGroup", spacing=spacing, childAlignment="MiddleCenter",
                            childForceExpandWidth=False, childForceExpandHeight=False,
                            childControlWidth=False, childControlHeight=False)])
    row[tuple(cells)]
    return row, [Ref(c, "ItemBaseView") for c in cells]


def video_mark(at, size=46):
    """The play mark on a video button."""
    return Icon("VideoIcon", IMG + "VideoIcon", at=at, size=(size, size))


def level_badge(name, at, bind=None):
    """A small gold plate holding a gun level."""
    text = Label(name, "caption", text="1", font=28, color="outline", outline=False, anchor="fill", bind=bind)
    return Image(name + "Badge", sprite=FRAME, sliced=True, color="gold_badge", at=at, size=(70, 46))[text]


def sparkles():
    """Twinkles scattered around the opened box; they fade as one group."""
    spots = [(-210, 60, 40), (-150, 150, 28), (-60, 200, 34), (70, 190, 26), (170, 140, 38), (220, 40, 24),
             (-240, -40, 22), (250, -60, 30)]
    return [Icon("Sparkle%d" % i, IMG + "Sparkle", at=(x, y), size=(s, s)) for i, (x, y, s) in enumerate(spots)]


# ----------------------------------------------------------------------------- common reward
# No close animation: the window closes within the call, so the attachment box can show it again
# from its own hide action.
cr_cells, cr_refs = cell_row(5, at=(0, 60), badge=True, size=100, spacing=10)
# The extra attachment: its picture with the colour's gem in the corner (white or green), the
# count, and the video button inside the strip with its play mark beside the caption.
white_tag = Icon("MountingsExtraWhiteTag", "image/l1", at=(-35, 18), size=(30, 30), active=False,
                 bind="MountingsExtraWhiteTag:")
green_tag = Icon("MountingsExtraGreenTag", "image/l2", at=(-35, 18), size=(30, 30), active=False,
                 bind="MountingsExtraGreenTag:")
extra_btn = Btn("MountingsExtraButton", "confirm", text="", at=(155, 0), size=(190, 66), bind=True)[
    video_mark((-66, 0), size=40),
    Label("Caption", "caption", key="KEY_Reward_ExtraBtn", font=24, at=(20, 0), size=(132, 40)),
]
extra = Image("MountingsExtraObj", sprite=FRAME, sliced=True, color="toast", at=(0, -58), size=(520, 86), active=False,
              bind="MountingsExtraObj:")[
    Label("ExtraText", "status", key="KEY_Reward_Extra", font=26, align="MiddleLeft", at=(-170, 0), size=(160, 50)),
    Icon("ExtraIcon", "image/gunpart", at=(-55, 0), size=(56, 56)),
    white_tag, green_tag,
    Label("MountingsExtraCntText", "caption", text="x1", font=30, align="MiddleLeft", at=(18, 0), size=(64, 50),
          bind=True),
    extra_btn,
]
box = Icon("BoxObj", IMG + "OpenBox", at=(0, 290), size=(260, 220), active=False, bind="BoxObj:")
particles = Group("ParticleCanvasGroup", at=(0, 190), size=(600, 400), comps=[Comp("CanvasGroup", alpha=0)],
                  bind="ParticleCanvasGroup:CanvasGroup")[tuple(sparkles())]
# What the opened box held, by name (the code fills it); never shown with the attachment offer.
box_name = Label("BoxRewardName", "caption", text="", font=30, at=(0, -20), size=(460, 44), active=False, bind=True)
common = Window("commonreward", "CommonRewardBhvr", "Popup", view_name="CommonReward", bg="dim", top_player=True)
common.comps = [Comp("CanvasGroup"), Comp("Animator", controller={"asset": "Builds/commonreward/anim/CommonReward"})]
common.fields = {"Animator": Ref(common, "Animator"), "ani": Ref(common, "Animator"), "ItemBaseViews": cr_refs}
view("Builds/commonreward/commonreward", common[
    rays(at=(0, 60), size=640),
    box,
    particles,
    # The collect button keeps clear of the panel's edge and stays above the success window's
    # multiplier, which shows where it was when the chest's reward goes.
    Panel("Panel", at=(0, -20), size=(580, 460))[
        ribbon("KEY_Reward_Title", at=(0, 220)),
        cr_cells,
        box_name,
        extra,
        Btn("GetButton", "confirm", key="KEY_GET_BTN", at=(0, -170), size=(260, 90), bind=True),
    ],
])

# ----------------------------------------------------------------------------- level-up
# The reward button lays its amounts out by moving the first icon and text (x only): their texts
# hang from their right edge so both one and two amounts sit centred in the button. Placed here for
# two amounts; one amount moves them to -37 and 116.
r1_image = Icon("Reward1Image", EMPTY, at=(-169, -24), size=(44, 44))
r1_text = Label("Reward1Text", "caption", text="x0", font=30, align="MiddleLeft", pivot=(1, 0.5), at=(-16, -24),
                size=(128, 44))
r2_image = Icon("Reward2Image", EMPTY, at=(30, -24), size=(44, 44), group=True)
r2_text = Label("Reward2Text", "caption", text="x0", font=30, align="MiddleLeft", pivot=(1, 0.5), at=(182, -24),
                size=(128, 44), comps=[Comp("CanvasGroup")])
btn_text = Label("BtnText", "caption", key="KEY_Button_11", font=34, at=(0, 22), size=(300, 48))
reward_btn = Btn("RewardBtn", "confirm", text="", at=(0, 0), size=(400, 124))
reward_btn[video_mark((-166, 38)), btn_text, r1_image, r1_text, r2_image, r2_text]
five = Group("DoubleButton", at=(0, -125), size=(400, 124), bind="DoubleButton:")
five.comps = [Comp("Animator", controller={"asset": "Builds/levelup/anim/FiveReward"}),
              Comp("FiveRewardView", RewardBtn=Ref(reward_btn, "Button"), BtnText=Ref(btn_text, "Text"),
                   Reward1Text=Ref(r1_text, "Text"), Reward1TextRectTransform=Ref(r1_text, "RectTransform"),
                   Reward1Image=Ref(r1_image, "Image"), Reward1ImageRectTransform=Ref(r1_image, "RectTransform"),
                   Reward2Text=Ref(r2_text, "Text"), Reward2Image=Ref(r2_image, "Image"),
                   Reward2TextCanvasGroup=Ref(r2_text, "CanvasGroup"),
                   Reward2ImageCanvasGroup=Ref(r2_image, "CanvasGroup"), FiveRewardAni=Ref(five, "Animator"))]
five.bind("FiveRewardView:FiveRewardView")
five[reward_btn]
lv_cells, lv_refs = cell_row(3, at=(0, 25))
levelup = Window("levelup", "LevelUpBhvr", "Popup", view_name="LevelUp", bg="dim", top_player=True)
levelup.comps = [Comp("CanvasGroup"), Comp("Animator", controller={"asset": "Builds/levelup/anim/LevelUp"})]
levelup.fields = {"Animator": Ref(levelup, "Animator"), "HideAniMouseDisable": Ref(levelup, "CanvasGroup"),
                  "IsHaveCloseAnimation": True, "ItemBaseViews": lv_refs}
view("Builds/levelup/levelup", levelup[
    rays(at=(0, 250), size=580),
    Panel("Panel", at=(0, -40), size=(580, 600))[
        Icon("Star", IMG + "LevelStar", at=(0, 300), size=(240, 230))[
            Label("LevelText", "logo", text="1", font=64, color="white", at=(0, -10), size=(170, 90), bind=True),
        ],
        Label("Heading", "heading", key="KEY_LevelUp_Title", font=50, at=(0, 150), size=(480, 70)),
        Label("RewardCaption", "small", key="KEY_LevelUp_Reward", font=26, at=(0, 100), size=(400, 40)),
        lv_cells,
        five,
        Btn("GetButton", "cancel", key="KEY_GET_BTN", at=(0, -245), size=(220, 76), font=30, bind=True),
    ],
])

# ----------------------------------------------------------------------------- new gun
stat_nodes, stat_fields = stat_rows(-50, 38, 26, bar=(20, (240, 20)), value=(220, (120, 36)),
                                     caption=(-170, (140, 36)))
gun_icon = Icon("Icon", EMPTY, at=(0, 200), size=(270, 160))
gun_level = Label("LevelText", "caption", text="1", font=30, color="outline", outline=False, anchor="fill")
gun_name = Label("GunNameText", "heading", text="", font=40, at=(0, 72), size=(420, 56))
gun_type = Label("GunTypeText", "small", text="", font=24, at=(0, 36), size=(300, 32))
gun_output = Label("GunOutPutText", "gold", text="", font=28, at=(0, 2), size=(320, 38))
prop = Group("GunPropertyView", size=(560, 900), bind="GunPropertyView:GunPropertyView")
prop.comps = [Comp("GunPropertyView", Icon=Ref(gun_icon, "Image"), LevelText=Ref(gun_level, "Text"),
                   GunNameText=Ref(gun_name, "Text"), GunOutPutText=Ref(gun_output, "Text"),
                   GunTypeText=Ref(gun_type, "Text"), isGunUnlockWin=True, **stat_fields)]
prop[(Icon("Stage", IMG + "GunStage", at=(0, 200), size=(330, 200)), gun_icon,
      Image("LevelBadge", sprite=FRAME, sliced=True, color="gold_badge", at=(-140, 278), size=(70, 46))[gun_level],
      gun_name, gun_type, gun_output) + tuple(stat_nodes)]
# The two guns that were merged, and an arrow down to the new one.
prev1 = Icon("PrevImage1", EMPTY, at=(-95, 0), size=(110, 62))
prev2 = Icon("PrevImage2", EMPTY, at=(95, 0), size=(110, 62))
merge_row = Group("MergeRow", at=(0, 372), size=(400, 70))[
    prev1, Label("Plus", "heading", text="+", font=48, at=(0, 0), size=(50, 60)), prev2,
]
gu_cells, gu_refs = cell_row(2, at=(0, -305), size=96)
gun = Window("gununlock", "GunUnlockBhvr", "Popup", view_name="GunUnlock", bg="dim", anim="dialog", top_player=True,
             fields={"ItemBaseViews": gu_refs, "PrevImages": [Ref(prev1, "Image"), Ref(prev2, "Image")]})
view("Builds/gununlock/gununlock", gun[
    Panel("Panel", at=(0, -50), size=(600, 920))[
        rays(at=(0, 200), size=480),
        ribbon("KEY_GunUnlock_Title", at=(0, 455)),
        merge_row,
        Icon("Arrow", IMG + "Arrow", at=(0, 322), size=(54, 36), rot=-90),
        prop,
        Label("RewardCaption", "small", key="KEY_GunUnlock_Reward", font=26, at=(0, -240), size=(300, 36)),
        gu_cells,
        Btn("SingleBtn", "cancel", key="KEY_GunUnlock_Skip", at=(-150, -400), size=(230, 84), font=30, bind=True),
        Btn("DoubleBtn", "confirm", key="KEY_GunUnlock_Get", at=(125, -400), size=(280, 84), font=30, bind=True)[
            video_mark((-112, 30))],
    ],
])

# ----------------------------------------------------------------------------- free gold
free_btn = Btn("FreeButton", "confirm", key="KEY_FreeGold_Btn", at=(0, -190), size=(300, 96), bind=True)
free_btn.comps = [Comp("CanvasGroup")]
free_btn.bind("FreeButtonCanvasGroup:CanvasGroup")
free_btn[video_mark((-124, 34))]
dis_btn = Image("DisButton", sprite=FRAME, sliced=True, color="neutral", raycast=True, at=(0, -190), size=(300, 96),
                group=True, bind="DisButtonCanvasGroup:CanvasGroup")[
    Label("Text", "caption", key="KEY_FreeGold_Btn", color="soft", anchor="fill"),
]
gold = Window("Messagegoldadd", "FreeGoldBhvr", "Popup", view_name="MessageFreeGold", bg="dim", anim="dialog",
              top_player=True)
gold.comps = [Comp("ExposureStatistics", ExposureType="ExchangeGold")]
gold.fields = {"_exposureStatistics": Ref(gold, "ExposureStatistics")}
view("Builds/message/Messagegoldadd", gold[
    Panel("Panel", at=(0, 0), size=(560, 600))[
        ribbon("KEY_FreeGold_Title", at=(0, 296), width=400),
        rays(at=(0, 120), size=420),
        Icon("GoldPile", IMG + "GoldPile", at=(0, 125), size=(240, 180)),
        Label("GoldValueText", "gold", text="0", font=60, at=(0, 5), size=(420, 80), bind=True),
        Label("Tip", "body", key="KEY_FreeGold_Tip", font=28, at=(0, -60), size=(480, 44)),
        Label("LeftCaption", "small", key="KEY_FreeGold_Left", font=26, align="MiddleRight", at=(-50, -110),
              size=(240, 40)),
        Label("CntText", "status", text="20/20", font=28, color="diamond", align="MiddleLeft", at=(140, -110),
              size=(120, 40), bind=True),
        dis_btn,
        free_btn,
        Btn("CloseButton", "close", at=(256, 270), bind=True),
    ],
])

# ----------------------------------------------------------------------------- free gun upgrade
def gun_card(prefix, x, glow=False):
    """A gun picture on its stage with its level plate and name."""
    nodes = []
    if glow:
        nodes.append(rays(prefix + "Rays", at=(x, 40), size=340))
    nodes += [Icon(prefix + "Stage", IMG + "GunStage", at=(x, 40), size=(230, 160)),
              Icon(prefix + "Image", EMPTY, at=(x, 44), size=(200, 120), bind=prefix + "Image:Image"),
              level_badge(prefix + "LevelText", at=(x - 80, 104), bind=prefix + "LevelText:Text"),
              Label(prefix + "NameText", "caption", text="", font=28, at=(x, -70), size=(240, 44),
                    bind=prefix + "NameText:Text")]
    return nodes


view("Builds/gunupgrade/gunupgrade",
     Window("gunupgrade", "FreeGunUpBhvr", "Popup", view_name="FreeGunUp", bg="dim", anim="dialog")[
         Panel("Panel", at=(0, 0), size=(600, 620))[
             # The tip comes after the cards: the upgraded card's rays turn under it, not over it.
             (ribbon("KEY_FreeGunUp_Title", at=(0, 300)),)
             + tuple(gun_card("Base", -150)) + tuple(gun_card("Up", 150, glow=True)) +
             (Label("Tip", "body", key="KEY_FreeGunUp_Tip", font=28, at=(0, 195), size=(540, 80)),
              Icon("Arrow", IMG + "Arrow", at=(0, 40), size=(84, 56)),
              Btn("CancleButton", "cancel", key="KEY_FreeGunUp_Cancel", at=(-150, -200), size=(230, 90), font=30,
                  bind=True),
              Btn("FreeButton", "confirm", key="KEY_FreeGunUp_Btn", at=(125, -200), size=(280, 90), font=30,
                  bind=True)[video_mark((-112, 30))])
         ],
     ])
