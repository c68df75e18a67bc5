"""Parts shared by several views: the reward multiplier button of the offline pop-up and the
battle's success window."""
from viewkit import *

# ----------------------------------------------------------------------------- multiplier
# The reward multiplier button: three faces over one green button. The offer shows the reward
# times the drawn multiplier with a red multiplier bubble; the strip rolls the numbers while the
# result comes; the result face says the reward is on its way.
def multiplier_button():
    # Placed for two amounts; the button moves the first icon and text itself (to -62 and 95) when
    # it shows one. Both amounts at their widest ("x888.8AE", "x8.8K") stay on the button's face.
    r1_image = Icon("Reward1Image", "icon/gold", at=(-169, 8), size=(50, 50))
    r1_text = Label("Reward1Text", "caption", text="x0", font=34, align="MiddleLeft", at=(-16, 8), size=(180, 50))
    r2_image = Icon("Reward2Image", "icon/diamond", at=(96, 8), size=(40, 40), group=True)
    r2_text = Label("Reward2Text", "diamond", text="x0", font=28, align="MiddleLeft", at=(158, 8), size=(80, 44),
                    comps=[Comp("CanvasGroup")])
    m_text = Label("MultipleText", "caption", text="", font=24, anchor="fill")
    # The multiplier bubble sits in the button's top right corner, above the amounts.
    bubble = Image("Bubble", sprite=FRAME, sliced=True, color="danger", at=(152, 40), size=(88, 36))[m_text]
    s1 = Group("State1", anchor="fill", comps=[Comp("CanvasGroup")])[
        r1_image, r1_text, r2_image, r2_text,
        Icon("Video", "UISprites/videos/VideoIcon", at=(-84, -36), size=(34, 26)),
        Label("Tip", "small", key="OfflineVideoTip", color="white", at=(10, -36), size=(150, 30)),
        bubble,
    ]
    c_text = Label("MultipleText", "caption", text="", font=44, anchor="fill")
    cell = Node("Cell", size=(380, 96), active=False)
    cell.comps = [Comp("MultipleRollingItem", MultipleText=Ref(c_text, "Text"))]
    cell[c_text]
    content = Group("Content", anchor="fill-top", pivot=(0.5, 1), size=(0, 0))
    strip = Node("Strip", anchor="fill", pad=(0, 14))
    strip.comps = [Comp("RectMask2D"),
                   Comp("LoopVerticalScrollRect", content=Ref(content, "RectTransform"),
                        viewport=Ref(strip, "RectTransform"), cellTemplate=Ref(cell), horizontal=False, vertical=True,
                        movementType="Clamped", inertia=False)]
    strip[content]
    s2 = Group("State2", anchor="fill", comps=[Comp("CanvasGroup", alpha=0)])[strip, cell]
    s3 = Group("State3", anchor="fill", comps=[Comp("CanvasGroup", alpha=0)])[
        Icon("Coin", "icon/gold", at=(-110, 0), size=(64, 64)),
        Label("MultipleResultText", "gold", text="", font=60, at=(40, 0), size=(220, 80)),
    ]
    btn = Image("MultipleRollingBtn", sprite=FRAME, sliced=True, color="confirm", raycast=True, size=(400, 124))
    btn.comps = [
        Comp("Button", targetGraphic=Ref(btn, "Image")),
        Comp("CanvasGroup"),
        Comp("Animator", controller={"asset": "Builds/lixianjingli/anim/Blink"}),
        Comp("MultipleRollingBtn", RewardBtn=Ref(btn, "Button"), RewardBtnCanvasGroup=Ref(btn, "CanvasGroup"),
             MultipleScroll=Ref(strip, "LoopVerticalScrollRect"), BtnBlinkdAni=Ref(btn, "Animator"),
             State1CanvasGroup=Ref(s1, "CanvasGroup"), State2CanvasGroup=Ref(s2, "CanvasGroup"),
             State3CanvasGroup=Ref(s3, "CanvasGroup"), Reward1Image=Ref(r1_image, "Image"),
             Reward2Image=Ref(r2_image, "Image"), Reward1Text=Ref(r1_text, "Text"),
             Reward2Text=Ref(r2_text, "Text"), MultipleText=Ref(m_text, "Text"),
             Reward1TextRectTransform=Ref(r1_text, "RectTransform"),
             Reward1ImageRectTransform=Ref(r1_image, "RectTransform"),
             Reward2TextCanvasGroup=Ref(r2_text, "CanvasGroup"),
             Reward2ImageCanvasGroup=Ref(r2_image, "CanvasGroup")),
        Comp("ButtonSound", SoundPath="sounds/UI/Button"),
    ]
    return btn[s1, s2, s3]


part("Builds/common/MultipleRollingBtn", multiplier_button())
