"""The player info dialog (name, level, id, outputs, privilege bonuses and the three switches) and
the rename dialog over it."""
from viewkit import *

IMG = "UISprites/roleinfo/"
HALL_IMG = "Builds/Hall/img/"
CLICK = "sounds/UI/Button"
CLOSE = "sounds/UI/CloseWindow"


def clicks(node, path=CLICK):
    """The node's button plays a sound when clicked."""
    node.comps.append(Comp("ButtonSound", SoundPath=path))
    return node


def gradient(label, top, bottom):
    """Gives a text a vertical two-colour gradient under its dark outline (the gradient runs
    first, so the outline copies stay dark). Colours are 0..255."""
    label.outline = False
    label.comps = [Comp("TextGradient", topColor=list(top), bottomColor=list(bottom)),
                   Comp("Outline", effectColor=color("outline"), effectDistance=list(OUTLINE_DISTANCE))] + label.comps
    return label


GOLD_TOP, GOLD_BOTTOM = (255, 248, 190, 255), (255, 150, 20, 255)


def title_badge(name, key, at, size):
    """The gold title badge with a white-to-cream title."""
    badge = Badge(name, key=key, at=at, size=size)
    gradient(badge.children[0], (255, 255, 255, 255), (255, 214, 140, 255))
    return badge


def card(name, y, h, children):
    """A dark rounded card inside the panel."""
    return Image(name, sprite=FRAME, sliced=True, color="toast", at=(0, y), size=(520, h))[tuple(children)]


def stat(name, key, icon, text_name, style, x):
    """A titled value with its icon: the caption above, the value (filled by the code) below."""
    return Group(name, at=(x, 0), size=(250, 110))[
        Icon("Icon", icon, at=(-88, 0), size=(60, 60)),
        Label("Caption", "small", key=key, align="MiddleLeft", at=(32, 22), size=(170, 34)),
        gradient(Label(text_name, style, text="0", align="MiddleLeft", at=(32, -18), size=(170, 44), bind=True),
                 GOLD_TOP, GOLD_BOTTOM),
    ]


def switch(name, key, icon, x):
    """One switch column: icon, caption and the on/off slider (0 on, knob right; 1 off, knob left,
    grey over the green). The column itself is the button."""
    fill = Image("Fill", sprite=FRAME, sliced=True, color="neutral", anchor="fill")
    knob = Icon("Knob", IMG + "Knob", size=(46, 46))
    slider = Image(name + "Slider", sprite=FRAME, sliced=True, color="confirm", at=(0, -62), size=(112, 52))
    slider.comps = [Comp("Slider", fillRect=Ref(fill), handleRect=Ref(knob), direction="RightToLeft",
                         interactable=False, minValue=0, maxValue=1, value=0)]
    slider[Node("Fill Area", anchor="fill")[fill], Node("Handle Slide Area", anchor="fill", pad=(27, 0))[knob]]
    column = Image(name + "Button", color="clear", raycast=True, at=(x, 0), size=(160, 190))
    column.comps = [Comp("Button", targetGraphic=Ref(column, "Image")), Comp("ButtonSound", SoundPath=CLICK)]
    return column[
        Icon("Icon", IMG + icon, at=(0, 52), size=(64, 64)),
        Label("Caption", "small", key=key, color="white", at=(0, 2), size=(150, 34)),
        slider,
    ]


# ----------------------------------------------------------------------------- player info

name_text = Label("CharNameText", "title", text="", font=36, align="MiddleLeft", at=(28, 34), size=(256, 52),
                  bind=True)
rename = clicks(Btn("ChangeNameButton", "confirm", text="", at=(210, 34), size=(72, 64), bind=True))[
    Icon("Icon", IMG + "Pencil", size=(46, 46)),
]
header = card("Header", 268, 170, [
    Icon("Avatar", IMG + "Avatar", at=(-180, 0), size=(132, 132)),
    name_text,
    rename,
    Label("UidText", "small", text="ID:", align="MiddleLeft", at=(58, -30), size=(316, 36), bind=True),
])

level_row = Group("Level", at=(0, 138), size=(520, 70))[
    Label("LevelCaption", "small", key="RoleInfoLevel", color="white", align="MiddleLeft", at=(-215, 0),
          size=(90, 40)),
    Icon("LevelBadge", HALL_IMG + "TopLevel", at=(-128, 0), size=(70, 70))[
        Label("LevelText", "caption", text="1", font=30, at=(0, 2), size=(64, 44), bind=True),
    ],
    Bar("LevelSlider", raycast=False, at=(75, 0), size=(310, 34), bind=True),
    Label("ExpText", "small", text="", color="white", font=22, at=(75, 0), size=(300, 34), bind=True),
]

outputs = card("Outputs", 20, 116, [
    stat("Total", "RoleInfoTotalOutput", HALL_IMG + "TopGold", "TotalOutputText", "gold", -128),
    stat("EachSecond", "RoleInfoEachSecond", HALL_IMG + "AddOutput", "EachSecondOutputText", "gold", 128),
])

privileges = card("Privileges", -112, 116, [
    stat("OutputUp", "RoleInfoOutputUp", IMG + "Privilege", "OutputText", "gold", -128),
    stat("GunSale", "RoleInfoGunSale", IMG + "Sale", "GunSaleText", "gold", 128),
])

sound, music, shake = (switch("Sound", "RoleInfoSound", "Sound", -170), switch("Music", "RoleInfoMusic", "Music", 0),
                       switch("Shake", "RoleInfoShake", "Shake", 170))
settings = Image("GameSettingView", sprite=FRAME, sliced=True, color="toast", at=(0, -310), size=(520, 236))
settings.comps = [Comp("GameSettingView",
                       SoundButton=Ref(sound, "Button"), MusicButton=Ref(music, "Button"),
                       ShakeButton=Ref(shake, "Button"),
                       SoundSlider=Ref(sound.children[2], "Slider"), MusicSlider=Ref(music.children[2], "Slider"),
                       ShakeSlider=Ref(shake.children[2], "Slider"))]
settings[
    Label("SettingsCaption", "small", key="RoleInfoSettings", at=(0, 96), size=(200, 34)),
    Group("Switches", at=(0, -14), size=(520, 190))[sound, music, shake],
]

view("Builds/roleinfo/roleinfo",
     Window("roleinfo", "RoleInfoBhvr", "Popup", view_name="RoleInfo", bg="dim", bg_button=True, bg_bind="BgButton",
            bg_sound=CLOSE, anim="dialog")[
         Panel("Panel", at=(0, -20), size=(580, 880))[
             title_badge("TitleBar", "RoleInfoTitle", (0, 430), (320, 80)),
             clicks(Btn("CloseButton", "close", at=(262, 410), bind=True), CLOSE),
             header, level_row, outputs, privileges, settings,
         ],
     ])

# ----------------------------------------------------------------------------- rename

text = Label("Text", "body", text="", align="MiddleLeft", anchor="fill", pad=(20, 0))
hint = Label("Placeholder", "body", key="ChangeNameHint", color="soft", align="MiddleLeft", anchor="fill", pad=(20, 0))
field = Image("InputField", sprite=FRAME, sliced=True, color="track", raycast=True, at=(0, 30), size=(460, 84),
              bind="InputField:InputField")
field.comps = [Comp("InputField", textComponent=Ref(text, "Text"), placeholder=Ref(hint, "Text"),
                    targetGraphic=Ref(field, "Image"))]
field[hint, text]

view("Builds/roleinfo/changename",
     Window("changename", "ChangeNameBhvr", "Popup", view_name="ChangeName", bg="dim", bg_button=True,
            bg_bind="BgButton", bg_sound=CLOSE, anim="dialog")[
         Panel("Panel", at=(0, 40), size=(560, 400))[
             title_badge("TitleBar", "ChangeNameTitle", (0, 190), (300, 76)),
             clicks(Btn("CloseButton", "close", at=(250, 170), bind=True), CLOSE),
             field,
             Label("Rule", "small", key="ChangeNameRule", at=(0, -40), size=(460, 34)),
             clicks(Btn("ConfirmButton", "confirm", key="KEY_Button_OK", at=(0, -125), bind=True)),
         ],
     ])
