"""The tutorial overlay: a dark layer, the box that receives the forced targets above it, and the
pointing hand with its tapping animation. The code moves the view between the Net layer (forced)
and the Base layer (weak hint) and shows or hides the dark layer."""
from viewkit import *

IMG = "UISprites/guide/"

# The hand's origin is the fingertip: the sprite's tip sits at (30, 8) of its 120 x 150.
hand = Image("Hand", sprite=IMG + "Hand", preserve=True, size=(120, 150), pivot=(0.25, 0.947))
ring = Image("Ring", sprite=IMG + "Ring", size=(100, 100), scale=(0.2, 0.2, 1))
tap = Group("Tap", size=(0, 0), bind="HandAnimator:Animator",
            comps=[Comp("Animator", controller={"asset": "Builds/guide/anim/Hand"})])[ring, hand]

root = Window("Guide", "GuideBhvr", "Net", bind="CanvasGroup:CanvasGroup", comps=[Comp("CanvasGroup")])[
    Veil("Bg", color=(0, 0, 0, 0.66), bind="BgRectTransform:RectTransform"),
    Group("TargetBox", anchor="fill", bind="TargetBox:RectTransform"),
    Group("HandBox", size=(0, 0), bind="HandBox:RectTransform")[tap],
]
view("Builds/guide/guide", root)
