"""The hall's rewarded-video pop-ups: offline income (with the reward multiplier button), speed-up,
the air-drop supply and the free challenge entry. Each is a dimmed pop-up with a panel, a gold
title badge, a picture on soft rays, and its offers: diamonds on a blue-grey button, a video on a
green one (marked with the camera icon)."""
from viewkit import *

IMG = "UISprites/videos/"
HALL_IMG = "Builds/Hall/img/"
BLINK = {"asset": "Builds/lixianjingli/anim/Blink"}


def click():
    """The click sound of a button (a new component list for each button)."""
    return [Comp("ButtonSound", SoundPath="sounds/UI/Button")]


def shut():
    """The sound of a close button."""
    return [Comp("ButtonSound", SoundPath="sounds/UI/CloseWindow")]


def title(key, y, width=340, bind=None):
    """The gold badge on the panel's top edge; `bind` binds its text (a title set by the code)."""
    text = Label("Title", "title", key=key, anchor="fill")
    badge = Image("TitleBar", sprite=FRAME, sliced=True, color="gold_badge", at=(0, y), size=(width, 84))[text]
    if bind:
        badge.bind(bind + ":Text", text)
    return badge


def picture(sprite, y, size, rays=380, bind=None):
    """A picture on soft rays."""
    icon = Icon("Picture", sprite, at=(0, y), size=size, bind=bind)
    return [Icon("Rays", IMG + "Rays", at=(0, y), size=(rays, rays)), icon]


def video_face(caption_key=None, caption=None, at=(0, 0), size=(260, 60)):
    """The camera icon before a caption, centred as one line."""
    return Group("Face", at=at, size=size)[
        Icon("Video", IMG + "VideoIcon", at=(-size[0] / 2 + 30, 0), size=(50, 40)),
        Label("Caption", "caption", key=caption_key, text=caption or "", at=(26, 0), size=(size[0] - 60, size[1])),
    ]


# ----------------------------------------------------------------------------- offline income
# The multiplier button: three faces over one green button. The offer shows the gold times the
# drawn multiplier with a red multiplier bubble; the strip rolls the numbers through a window
# while the result comes; the result face says the gold is on its way. The code moves the reward
# line and fills the strip.

reward1_image = Icon("Reward1Image", "icon/gold", at=(-62, 12), size=(54, 54))
reward1_text = Label("Reward1Text", "caption", text="x0", font=40, align="MiddleLeft", at=(95, 12), size=(200, 56))
reward2_image = Icon("Reward2Image", "icon/diamond", at=(150, 12), size=(44, 44), group=True)
reward2_text = Label("Reward2Text", "diamond", text="x0", at=(200, 12), size=(110, 50), comps=[Comp("CanvasGroup")])
multiple_text = Label("MultipleText", "caption", text="", font=28, anchor="fill")
bubble = Image("Bubble", sprite=FRAME, sliced=True, color="danger", at=(170, 58), size=(110, 48))[multiple_text]
state1 = Group("State1", anchor="fill", comps=[Comp("CanvasGroup")])[
    Icon("Video", IMG + "VideoIcon", at=(-150, 12), size=(56, 44)),
    reward1_image, reward1_text, reward2_image, reward2_text,
    Label("Tip", "small", key="OfflineVideoTip", color="white", at=(0, -36), size=(300, 30)),
    bubble,
]

cell_text = Label("MultipleText", "caption", text="", font=44, anchor="fill")
cell = Node("Cell", size=(380, 96), active=False)
cell.comps = [Comp("MultipleRollingItem", MultipleText=Ref(cell_text, "Text"))]
cell[cell_text]
content = Group("Content", anchor="fill-top", pivot=(0.5, 1), size=(0, 0))
strip = Node("Strip", anchor="fill", pad=(0, 14))
strip.comps = [Comp("RectMask2D"),
               Comp("LoopVerticalScrollRect", content=Ref(content, "RectTransform"),
                    viewport=Ref(strip, "RectTransform"), cellTemplate=Ref(cell), horizontal=False, vertical=True,
                    movementType="Clamped", inertia=False)]
strip[content]
state2 = Group("State2", anchor="fill", comps=[Comp("CanvasGroup", alpha=0)])[strip, cell]
state3 = Group("State3", anchor="fill", comps=[Comp("CanvasGroup", alpha=0)])[
    Icon("Coin", "icon/gold", at=(-110, 0), size=(64, 64)),
    Label("MultipleResultText", "gold", text="", font=60, at=(40, 0), size=(220, 80), bind=True),
]

rolling = Image("MultipleRollingBtn", sprite=FRAME, sliced=True, color="confirm", raycast=True, at=(0, -150),
                size=(400, 124), bind="multipleRollingBtn:MultipleRollingBtn")
rolling.comps = [
    Comp("Button", targetGraphic=Ref(rolling, "Image")),
    Comp("CanvasGroup"),
    Comp("Animator", controller=BLINK),
    Comp("MultipleRollingBtn", RewardBtn=Ref(rolling, "Button"), RewardBtnCanvasGroup=Ref(rolling, "CanvasGroup"),
         MultipleScroll=Ref(strip, "LoopVerticalScrollRect"), BtnBlinkdAni=Ref(rolling, "Animator"),
         State1CanvasGroup=Ref(state1, "CanvasGroup"), State2CanvasGroup=Ref(state2, "CanvasGroup"),
         State3CanvasGroup=Ref(state3, "CanvasGroup"), Reward1Image=Ref(reward1_image, "Image"),
         Reward2Image=Ref(reward2_image, "Image"), Reward1Text=Ref(reward1_text, "Text"),
         Reward2Text=Ref(reward2_text, "Text"), MultipleText=Ref(multiple_text, "Text"),
         Reward1TextRectTransform=Ref(reward1_text, "RectTransform"),
         Reward1ImageRectTransform=Ref(reward1_image, "RectTransform"),
         Reward2TextCanvasGroup=Ref(reward2_text, "CanvasGroup"),
         Reward2ImageCanvasGroup=Ref(reward2_image, "CanvasGroup")),
]
rolling[state1, state2, state3]

double = Btn("DoubleButton", "cancel", at=(0, -282), size=(300, 80), bind=True, comps=click())[
    video_face("KEY_Button_30", at=(0, 0), size=(260, 60))]
# The three-times offer for diamonds has no action: kept off screen with its price filled.
three = Btn("ThreeButton", "cancel", key="OfflineThreeTip", at=(0, -282), size=(300, 80), active=False, bind=True)[
    Label("OfflineThreeCostText", "diamond", text="5", at=(110, 0), size=(60, 50), bind=True)]

view("Builds/lixianjingli/lixianjingli",
     Window("lixianjingli", "OfflineBhvr", "Popup", view_name="Offline", bg="dim", bg_button=True, bg_bind="BgButton",
            anim="dialog", top_player=True)[
         Panel("Panel", at=(0, -20), size=(560, 760))[
             *picture(IMG + "OfflineVault", 120, (240, 180)),
             title("OfflineTitle", 372),
             Btn("CloseButton", "close", at=(250, 362), bind=True, comps=shut()),
             Label("TimeTip", "small", key="OfflineTimeTip", at=(0, 300), size=(400, 30)),
             Label("OfflineTimeText", "caption", text="00:00:00", at=(0, 262), size=(400, 46), bind=True),
             Label("EarnedTip", "small", key="OfflineEarned", at=(0, 8), size=(400, 30)),
             Icon("Coin", HALL_IMG + "TopGold", at=(-80, -38), size=(60, 60)),
             Label("OfflineRewardText", "gold", text="0", font=56, align="MiddleLeft", at=(70, -38), size=(240, 70),
                   bind=True),
             rolling,
             double,
             three,
         ],
     ])

# ----------------------------------------------------------------------------- speed-up
# The stock of speed-up time on a bar, and one more portion for diamonds or for a video.

def offer(name, style, at, top_key, bottom):
    """An offer button: what it adds on top, what it costs below."""
    return Btn(name, style, at=at, size=(220, 110), bind=True, comps=click())[
        Label("Adds", "caption", key=top_key, font=30, at=(0, 24), size=(200, 40)),
        *bottom,
    ]


speed_bar = Bar("TimeSlider", at=(0, -64), size=(440, 40), bind=True)[
    Label("TimeText", "status", text="00:00", font=26, anchor="fill", bind=True)]

view("Builds/speedup/speedup",
     Window("speedup", "SpeedUpBhvr", "Popup", view_name="SpeedUp", bg="dim", bg_button=True, bg_bind="BgButton",
            anim="dialog", top_player=True)[
         Panel("Panel", at=(0, -20), size=(560, 660))[
             *picture(IMG + "Stopwatch", 168, (170, 170), rays=340),
             title("SpeedUpTitle", 322),
             Btn("CloseButton", "close", at=(250, 312), bind=True, comps=shut()),
             Label("Desc", "body", key="SpeedUpDesc", font=26, at=(0, 40), size=(470, 70)),
             Label("LeftTip", "small", key="SpeedUpLeft", at=(0, -18), size=(300, 30)),
             speed_bar,
             offer("BuyButton", "cancel", (-124, -200), "SpeedUpAdd", [
                 Icon("Diamond", HALL_IMG + "TopDiamond", at=(-28, -22), size=(40, 40)),
                 Label("Cost", "diamond", text="20", at=(22, -22), size=(80, 40)),
             ]),
             offer("DoubleButton", "confirm", (124, -200), "SpeedUpAdd", [
                 Icon("Video", IMG + "VideoIcon", at=(-36, -22), size=(46, 36)),
                 Label("Free", "caption", key="VideoFree", font=28, at=(22, -22), size=(90, 40)),
             ]),
         ],
     ])

# ----------------------------------------------------------------------------- supply
# What the air drop holds (title, picture, text, all set by the code for the kind), the red
# super ribbon of the super-gun drop, and the two ways to take it.

ribbon = Icon("SuperGunObj", IMG + "SuperRibbon", at=(0, 246), size=(300, 84), active=False, bind="SuperGunObj:")[
    Label("Tag", "caption", key="SupplySuperTag", font=30, at=(0, 4), size=(160, 44))]
free = Btn("FreeButton", "confirm", at=(124, -228), size=(220, 96), bind=True)[
    Icon("Video", IMG + "VideoIcon", at=(-44, 0), size=(50, 40)),
    Label("Free", "caption", key="VideoFree", at=(24, 0), size=(110, 50)),
]
free.comps = click() + [Comp("ExposureStatistics", ExposureType="Supply")]
free.bind("_exposureStatistics:ExposureStatistics")

view("Builds/openchest/openchest",
     Window("openchest", "SupplyBhvr", "Popup", view_name="Supply", bg="dim", anim="dialog", top_player=True)[
         Panel("Panel", at=(0, -20), size=(560, 720))[
             *picture("image/chest1", 108, (200, 200), rays=400, bind="SupplyTypeIcon"),
             title("SupplyGunTitle", 352, width=360, bind="SupplyTypeTitleText"),
             Btn("CloseButton", "close", at=(250, 342), bind=True, comps=shut()),
             ribbon,
             Label("SupplyTypeText", "body", key="SupplyGun", font=28, at=(0, -80), size=(470, 80), bind=True),
             Btn("DiamondButton", "cancel", at=(-124, -228), size=(220, 96), bind=True, comps=click())[
                 Icon("Diamond", HALL_IMG + "TopDiamond", at=(-36, 0), size=(46, 46)),
                 Label("DiamondCostText", "diamond", text="20", font=36, at=(24, 0), size=(90, 50), bind=True),
             ],
             free,
         ],
     ])

# ----------------------------------------------------------------------------- free challenge

view("Builds/message/Messagetiaozan",
     Window("Messagetiaozan", "MessageChallengeBhvr", "Popup", view_name="MessageChallenge", bg="dim",
            anim="dialog")[
         Panel("Panel", at=(0, 0), size=(560, 580))[
             *picture(IMG + "ChallengeTicket", 110, (200, 160), rays=340),
             title("ChallengeFreeTitle", 282),
             Btn("CloseButton", "close", at=(250, 272), bind=True, comps=shut()),
             Label("Desc", "body", key="ChallengeFreeDesc", font=28, at=(0, -50), size=(470, 90)),
             Btn("FreeButton", "confirm", at=(0, -190), size=(320, 96), bind=True, comps=click())[
                 video_face("ChallengeFreeButton", size=(280, 60))],
         ],
     ])
