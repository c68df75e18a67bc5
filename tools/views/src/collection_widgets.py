"""The hall's supply widgets: the flying supply box with its countdown and the strip of running
boosts (speed, output, auto-merge). The hall view places both."""
from viewkit import *

IMG = "Builds/Hall/img/"

# The box flies over the upper hall; tapping it opens the supply pop-up. Hidden until an offer
# flies. Its countdown is written by the code (day-less "mm:ss").
# It hangs left of the speed-up and auto-merge buttons, clear of their captions; placed from the
# middle as they are, so a wider screen does not push it under them.
time_text = Label("TimeText", "status", text="00:30", at=(0, -88), size=(110, 36))
box = Image("SupplyFlyBox", sprite=IMG + "SupplyBox", preserve=True, raycast=True, anchor="top",
            at=(160, -305), size=(110, 140), active=False)
# It sways under its parachute while it flies (Builds/Hall/anim/SupplyBox, a looping clip).
box.comps = [Comp("Button", targetGraphic=Ref(box, "Image")),
             Comp("Animator", controller={"asset": "Builds/Hall/anim/SupplyBox"}),
             Comp("SupplyFlyBox", mTimeText=Ref(time_text, "Text"))]
part("Builds/Hall/SupplyFlyBox", box[time_text])


def chip(name, icon, y, text_name, active=True):
    """One indicator: a dark rounded chip with its icon and its text (filled by the code)."""
    # Narrow enough that the hall's gun shows beside the chips, not behind them.
    text = Label(text_name, "status", font=22, align="MiddleLeft", at=(22, 0), size=(116, 40))
    node = Image(name, sprite=FRAME, sliced=True, color="toast", anchor="top-left", pivot=(0, 1), at=(0, y),
                 size=(168, 52), active=active)[
        Icon("Icon", IMG + icon, at=(-56, 0), size=(40, 40)),
        text,
    ]
    return node, text


speed, speed_text = chip("SpeedUp", "AddSpeedUp", 0, "SpeedUpText")
output, output_text = chip("Output", "AddOutput", -60, "OutputText")
automix, automix_text = chip("AutoMix", "AddAutoMix", -120, "AutMixText", active=False)
strip = Group("HallAdditionView", anchor="top-left", pivot=(0, 1), at=(16, -230), size=(168, 172),
              comps=[Comp("HallAdditionView", SpeedUpText=Ref(speed_text, "Text"), OutputText=Ref(output_text, "Text"),
                          AutMixText=Ref(automix_text, "Text"), AutoMixObj=Ref(automix))])
part("Builds/Hall/HallAdditionView", strip[speed, output, automix])
