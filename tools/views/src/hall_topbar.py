"""The coin burst: six coins (or gems) pop up where the reward shows and fly one by one into the
top bar's counter, with a spark at each arrival. The code copies "gold" or "diamond" for each coin
and moves "ps" to the counter."""
from viewkit import *

IMG = "Builds/profabs/img/"

gold = Icon("gold", IMG + "FlyGold", size=(56, 56), active=False)
diamond = Icon("diamond", IMG + "FlyDiamond", size=(56, 56), active=False)
spark = Icon("ps", IMG + "FlySpark", size=(96, 96), active=False)
burst = Node("GetAni", size=(64, 64),
             comps=[Comp("Canvas", renderMode="WorldSpace", sortingOrder=60),
                    Comp("GetAnimation", _goldObj=Ref(gold), _diamondObj=Ref(diamond), _effectObj=Ref(spark))])
part("Builds/profabs/GetAni", burst[gold, diamond, spark])


# ----------------------------------------------------------------------------- the top bar
# The level badge with the experience bar on the left, the gold and diamond counters on the
# right, the gold output per second under the gold. The bar lets touches through except on the
# badge (the player-info button). Gold is written as a big number, diamonds with separators.

HALL_IMG = "Builds/Hall/img/"


def counter(name, icon, text_name, style, x, diamond):
    # The widest amount ("888.8AE") fits its chip.
    text = Label(text_name, style, text="0", font=28, align="MiddleLeft", at=(22, 0), size=(124, 44),
                 comps=[Comp("NumberRoll", isShowDiamond=diamond)])
    icon_node = Icon(icon, HALL_IMG + icon.replace("IconObj", ""), at=(-66, 0), size=(52, 52))
    chip = Image(name, sprite=FRAME, sliced=True, color="toast", anchor="top", at=(x, -48), size=(180, 56))[
        icon_node, text]
    return chip, text, icon_node


gold_chip, gold_text, gold_icon = counter("Gold", "TopGoldIconObj", "GoldText", "gold", 30, False)
diamond_chip, diamond_text, diamond_icon = counter("Diamond", "TopDiamondIconObj", "DiamondText", "diamond", 220,
                                                   True)
gold_icon.name, diamond_icon.name = "GoldIconObj", "DiamondIconObj"

level_text = Label("LevelText", "caption", text="1", at=(0, 2), size=(70, 50))
badge = Icon("LevelIcon", HALL_IMG + "TopLevel", at=(0, 0), size=(84, 84))[level_text]
role_button = Image("RolInfoButton", color="clear", raycast=True, anchor="top-left", at=(70, -52), size=(96, 96),
                    bind="RolInfoButton:Button")
role_button.comps = [Comp("Button", targetGraphic=Ref(role_button, "Image"))]
role_button[badge]
# The experience bar ends short of the gold chip.
exp_slider = Bar("ExpSlider", anchor="top-left", pivot=(0, 0.5), at=(118, -76), size=(128, 18))
exp_text = Label("ExpText", "small", text="", at=(0, 0), size=(128, 24))
exp_area = Group("ExpArea", anchor="top-left", pivot=(0, 0.5), at=(118, -76), size=(128, 24),
                 bind="ExpRectTransform:RectTransform")[exp_text]
output = Label("EachSecondOutputText", "small", text="0/s", align="MiddleLeft", anchor="top", at=(50, -94),
               size=(200, 28), bind=True)

player = Group("PlayerBaseView", anchor="fill-top", pivot=(0.5, 1), size=(0, 130),
               bind="PlayerBaseView:PlayerBaseView")
player.comps = [Comp("PlayerBaseView", LevelText=Ref(level_text, "Text"), ExpText=Ref(exp_text, "Text"),
                     ExpSlider=Ref(exp_slider, "Slider"), GoldText=Ref(gold_text, "NumberRoll"),
                     DiamondText=Ref(diamond_text, "NumberRoll"), GoldIconObj=Ref(gold_icon),
                     DiamondIconObj=Ref(diamond_icon))]
player[role_button, exp_slider, exp_area, gold_chip, diamond_chip]

topbar = Window("PlayerInfo", "TopPlayerInfoBhvr", "Base", view_name="TopPlayerInfo", touch=True)
topbar.comps = [Comp("CanvasGroup"), Comp("Animator", controller={"asset": "Builds/Hall/anim/TopBar"})]
topbar.fields = {"Animator": Ref(topbar, "Animator"), "HideAniMouseDisable": Ref(topbar, "CanvasGroup"),
                 "IsHaveCloseAnimation": True}
view("Builds/Hall/PlayerInfo", topbar[player, output])
