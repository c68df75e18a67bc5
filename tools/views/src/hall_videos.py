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
# The reward multiplier button over the offer, the five-times video button and the three-times
# offer for diamonds.

# The multiplier is the shared part (tools/views/src/common_parts.py); the window finds its button.
rolling = Use("MultipleRollingBtn", "Builds/common/MultipleRollingBtn", at=(0, -150))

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
