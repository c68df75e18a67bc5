"""The daily sign-in calendar and the lucky wheel with its odds window and prize pop-up.

The calendar: six day cards in two rows and a wide seventh card for the big reward; each card has
its day, the reward's icon and count, a claimed mark and today's frame. Below: today's reward and
the two ways to take it (the plain button for other rewards, the video button for currencies),
the done text, and the mask with its spinner while the server time is awaited.

The wheel: a rim with eight lights, the disc that turns (slot k sits 45 x k degrees clockwise from
the top, so a turn of 45 x k degrees brings it under the pointer), the free-draw count and the
countdown, the video draw, the paid draw and the odds button."""
import math

from viewkit import *

IMG = "UISprites/daily/"
VIDEO_ICON = "UISprites/videos/VideoIcon"
EMPTY = "UISprites/EmptyIcon"
FIVE = {"asset": "Builds/levelup/anim/FiveReward"}


def click():
    """The click sound of a button (a new component list for each button)."""
    return [Comp("ButtonSound", SoundPath="sounds/UI/Button")]


def shut():
    """The sound of a close button."""
    return [Comp("ButtonSound", SoundPath="sounds/UI/CloseWindow")]


def title(key, y, width=340):
    return Image("TitleBar", sprite=FRAME, sliced=True, color="gold_badge", at=(0, y), size=(width, 84))[
        Label("Title", "title", key=key, anchor="fill")]


# ----------------------------------------------------------------------------- sign-in calendar

item_imgs, item_counts, masks, frames = [], [], [], []
DAY_KEYS = ["KEY_SIGN_DAY_1", "KEY_SIGN_DAY_2", "KEY_SIGN_DAY_3", "KEY_SIGN_DAY_4", "KEY_SIGN_DAY_5", "KEY_SIGN_DAY_6",
            "KEY_SIGN_DAY_7"]


def day_card(i, at, size, icon_size, icon_at=(0, 4)):
    """One day of the calendar: frame for today, card, day label, icon, count, claimed mark."""
    frame = Image("Today", sprite=FRAME, sliced=True, color="gold", at=(0, 0), size=(size[0] + 14, size[1] + 14),
                  active=False)
    icon = Icon("Icon", EMPTY, at=icon_at, size=icon_size)
    count = Label("Count", "caption", text="", font=26, at=(0, -size[1] / 2 + 24), size=(size[0] - 8, 36))
    mask = Image("Claimed", sprite=FRAME, sliced=True, color="dim", anchor="fill", active=False)[
        Icon("Check", IMG + "DayCheck", at=(0, 0), size=(70, 70))]
    item_imgs.append(Ref(icon, "Image"))
    item_counts.append(Ref(count, "Text"))
    masks.append(Ref(mask))
    frames.append(Ref(frame))
    return Group("Day%d" % (i + 1), at=at, size=size)[
        frame,
        Image("Card", sprite=FRAME, sliced=True, color="hall", anchor="fill"),
        Label("DayText", "small", key=DAY_KEYS[i], font=24, color="white",
              at=(0, size[1] / 2 - 20), size=(size[0] - 8, 32)),
        icon,
        count,
        mask,
    ]


cards = []
for i in range(6):
    col, row = i % 3, i // 3
    cards.append(day_card(i, at=(-180 + 180 * col, 240 - 210 * row), size=(164, 190), icon_size=(90, 90)))
# The seventh day: the big reward of the first round (GunEffectRewardImg) or, from the second round
# on, an ordinary icon; the count text shows the first round's reward by name.
big = Icon("GunEffectRewardImg", EMPTY, at=(-120, 0), size=(130, 130))
seventh = day_card(6, at=(0, -190), size=(524, 170), icon_size=(96, 96), icon_at=(-120, 0))
frame7, card7, day7, icon7, count7, mask7 = seventh.children
count7.at, count7.size, count7.font = (110, -4), (260, 48), 32
day7.at = (110, 50)
seventh.children = [frame7, card7, day7, Icon("Rays", "UISprites/videos/Rays", at=(-120, 0), size=(170, 170)),
                    icon7, big, count7, mask7]

spinner = Image("Spinner", sprite=SPINNER, color="diamond", at=(0, 20), size=(90, 90))
out_line = Label("OutLine", "body", text="", font=28, at=(0, 20), size=(480, 70), active=False)
mask_node = Image("Mask", color="shade", at=(0, -335), size=(560, 210), active=False)[spinner, out_line]

video_caption = Label("Text", "caption", key="KEY_Button_30", at=(26, 0), size=(200, 60))
video_btn = Btn("VideoBtn", "confirm", text="", at=(0, -380), size=(300, 96), active=False)
video_btn[Icon("Video", VIDEO_ICON, at=(-110, 0), size=(50, 40))]
video_btn.children = [video_btn.children[1], video_caption]
video_btn.comps = click() + [Comp("Animator", controller=FIVE), Comp("ExposureStatistics", ExposureType="SignVideo")]

sign_btn = Btn("SignBtn", "confirm", key="KEY_GET_BTN", at=(0, -380), size=(260, 96), active=False, comps=click())
offer_icon = Icon("OfferIcon", EMPTY, at=(-90, -45), size=(64, 64))
offer_num = Label("OfferNum", "gold", text="", font=36, align="MiddleLeft", at=(50, -45), size=(200, 56))
# Today's offer: hidden with the buttons once the day is done.
offer = Group("Offer", at=(0, -250), size=(400, 130))[
    Label("TodayTip", "small", key="KEY_SIGN_TODAY", at=(0, 0), size=(300, 30)), offer_icon, offer_num]
done = Label("Done", "body", key="KEY_SIGN_DONE", font=30, at=(0, -370), size=(520, 60), active=False)

sign = Window("sign", "SignBhvr", "Popup", view_name="Sign", bg="dim", bg_button=True, bg_bind="_closeBtn2",
              anim="dialog", top_player=True)
sign.fields = {"_itemImgs": item_imgs, "_itemCounts": item_counts, "_getedMasks": masks, "_outSideImgs": frames}
sign.bind("_signBtn", sign_btn)
sign.bind("_videoBtn", video_btn)
sign.bind("FiveBtnAni:Animator", video_btn)
sign.bind("_exposureStatistics:ExposureStatistics", video_btn)
sign.bind("_viewText:Text", video_caption)
sign.bind("_videoShowImgs:Image", offer_icon)
sign.bind("_videoShowNum:Text", offer_num)
sign.bind("_hadGetted:Text", done)
sign.bind("GunEffectRewardImg:Image", big)
sign.bind("_mask:", mask_node)
sign.bind("_outLine:Text", out_line)
close = Btn("CloseButton", "close", at=(270, 420), comps=shut())
sign.bind("_closeBtn", close)
view("Builds/sign/sign", sign[
    Panel("Panel", at=(0, -60), size=(600, 900))[
        title("KEY_SIGN_TITLE", 440),
        Group("Days", at=(0, 60), size=(560, 640))[tuple(cards + [seventh])],
        # Drawn over the days (the third day's frame reaches under it), under the loading mask.
        close,
        offer,
        sign_btn,
        video_btn,
        done,
        mask_node,
    ],
])

# ----------------------------------------------------------------------------- lucky wheel

WHEEL_Y = 100
slot_texts, slot_imgs = [], []
slots = []
for k in range(8):
    a = math.radians(45 * k)
    text = Label("Name", "caption", text="", font=22, at=(0, 46), size=(150, 32))
    icon = Icon("Icon", EMPTY, at=(0, -14), size=(68, 68))
    slot_texts.append(Ref(text, "Text"))
    slot_imgs.append(Ref(icon, "Image"))
    # Clockwise from the top by 45 x k degrees, upright when it stands under the pointer.
    slots.append(Group("Slot%d" % k, at=(round(150 * math.sin(a), 2), round(150 * math.cos(a), 2)), size=(150, 140),
                       rot=-45 * k)[icon, text])
# The rim lights sit between the slots.
light_nodes = []
for k in range(8):
    a = math.radians(45 * k + 22.5)
    light_nodes.append(Image("Light%d" % k, sprite=IMG + "WheelLight",
                             at=(round(246 * math.sin(a), 2), round(246 * math.cos(a), 2)), size=(30, 30)))
lights = [Ref(n, "Image") for n in light_nodes]
disc = Image("RoundPlane", sprite=IMG + "WheelDisc", at=(0, 0), size=(460, 460))[tuple(slots)]
wheel = Group("Wheel", at=(0, WHEEL_Y), size=(540, 540), scale=0.9)[tuple(
    [Image("Rim", sprite=IMG + "WheelRim", anchor="fill")] + light_nodes + [
        disc,
        Icon("Hub", IMG + "WheelHub", at=(0, 0), size=(110, 110)),
        Icon("Pointer", IMG + "WheelPointer", at=(0, 262), size=(66, 88))])]

btn_txt = Label("Text", "caption", key="KEY_LUCKY_VIDEO", font=32, at=(26, 0), size=(210, 60))
free_btn = Btn("FreeVideoBtn", "confirm", text="", at=(-135, -360), size=(250, 100))
free_btn[Icon("Video", VIDEO_ICON, at=(-94, 0), size=(46, 36))]
free_btn.children = [free_btn.children[1], btn_txt]
free_btn.comps = click() + [Comp("ExposureStatistics", ExposureType="LuckyVideo")]
# Its face changes with the free draws (the code swaps _btnE and _btnN and tints the second grey).
free_btn.sprite, free_btn.sliced, free_btn.color = IMG + "DrawBtnOn", False, "white"
diamond_btn = Btn("DiamondBtn", "cancel", text="", at=(135, -360), size=(250, 100), comps=click())
diamond_btn[Label("Price", "diamond", text="20", font=38, at=(24, 0), size=(100, 56)),
            Icon("Diamond", "icon/diamond", at=(-40, 0), size=(50, 50))]
odds_btn = Btn("IntroduceBtn", "cancel", key="KEY_LUCKY_ODDS", font=26, at=(-232, 372), size=(100, 56), comps=click())
free_text = Label("FreeText", "caption", text=":(10/10)", font=28, align="MiddleLeft", at=(120, -222), size=(170, 40))
resume_text = Label("ResumeTimeText", "caption", text=": 08:00:00", font=28, align="MiddleLeft", at=(120, -262),
                    size=(170, 40))
lucky_close = Btn("CloseButton", "close", at=(270, 420), comps=shut())

lucky = Window("luckdarw", "LuckyBhvr", "Popup", view_name="Lucky", bg="dim", bg_button=True, bg_bind="_closeBtn2",
               anim="dialog", top_player=True)
lucky.fields = {"_roundObjText": slot_texts, "_roundObjImg": slot_imgs, "_lightImg": lights,
                "_btnE": {"asset": IMG + "DrawBtnOn"}, "_btnN": {"asset": IMG + "DrawBtnOff"}}
lucky.bind("_closeBtn", lucky_close)
lucky.bind("_freeVideoBtn", free_btn)
lucky.bind("_exposureStatistics:ExposureStatistics", free_btn)
lucky.bind("_btnTxt:Text", btn_txt)
lucky.bind("_diamondBtn", diamond_btn)
lucky.bind("_introduceBtn", odds_btn)
lucky.bind("_roundPlane:RectTransform", disc)
lucky.bind("_freeText:Text", free_text)
lucky.bind("_resumeTimeText:Text", resume_text)
view("Builds/luckdarw/luckdarw", lucky[
    Panel("Panel", at=(0, -60), size=(600, 900))[
        title("KEY_LUCKY_TITLE", 440),
        lucky_close,
        odds_btn,
        wheel,
        Label("FreeTip", "small", key="KEY_LUCKY_FREE", font=26, color="white", align="MiddleRight", at=(-70, -222),
              size=(200, 40)),
        free_text,
        Label("NextTip", "small", key="KEY_LUCKY_NEXT", font=26, color="white", align="MiddleRight", at=(-70, -262),
              size=(200, 40)),
        resume_text,
        free_btn,
        diamond_btn,
    ],
])

# ----------------------------------------------------------------------------- odds

names, odds, rows = [], [], []
for k in range(8):
    name = Label("Name", "body", text="", font=30, align="MiddleLeft", at=(-60, 0), size=(300, 50))
    chance = Label("Chance", "gold", text="", font=30, align="MiddleRight", at=(158, 0), size=(120, 50))
    names.append(Ref(name, "Text"))
    odds.append(Ref(chance, "Text"))
    rows.append(Image("Row%d" % k, sprite=FRAME, sliced=True, color="hall", at=(0, 218 - 66 * k), size=(460, 58))[
        name, chance])
info_close = Btn("CloseButton", "close", at=(250, 290), comps=shut())
# The odds panel stands lower than the wheel's, so its close button lies clear of the wheel's.
info = Window("luckinfo", "LuckyInfoBhvr", "Popup", view_name="LuckyInfo", bg="dim", anim="dialog")
info.fields = {"_freeText": names, "_resumeTimeText": odds}
info.bind("_closeBtn", info_close)
view("Builds/luckdarw/luckinfo", info[
    Panel("Panel", at=(0, -60), size=(540, 610))[title("KEY_LUCKY_ODDS_TITLE", 300), info_close, *rows],
])

# ----------------------------------------------------------------------------- prize pop-up

prize_close = Btn("CloseButton", "close", at=(230, 250), comps=shut())
prize = Window("reciveluckdarw", "ReceiveLuckyBhvr", "Popup", view_name="ReceiveLucky", bg="dim", anim="dialog")
prize_img = Icon("Prize", EMPTY, at=(0, 60), size=(150, 150))
prize_text = Label("PrizeText", "heading", text="", font=40, color="white", at=(0, -70), size=(440, 60))
confirm = Btn("ConfirmButton", "confirm", key="KEY_GET_BTN", at=(0, -170), size=(260, 90), comps=click())
prize.bind("_closeBtn", prize_close)
prize.bind("_conformBtn", confirm)
prize.bind("_gettedImg:Image", prize_img)
prize.bind("_gettedInfo:Text", prize_text)
view("Builds/reciveluckdarw/reciveluckdarw", prize[
    Panel("Panel", at=(0, 0), size=(500, 540))[
        title("KEY_LUCKY_PRIZE_TITLE", 262),
        prize_close,
        Icon("Rays", "UISprites/videos/Rays", at=(0, 60), size=(300, 300)),
        prize_img,
        prize_text,
        confirm,
    ],
])
