"""The timed props: a list of props, each worth the gold the guns make in its time, bought with
diamonds. A row shows the prop's picture, name, description, what it is worth now and its price."""
from viewkit import *

CLICK = "sounds/UI/Button"

icon = Icon("Icon", "icon/timeprop/timeprop_1", at=(-200, 0), size=(124, 124))
title = Label("TitleText", "caption", text="", font=32, align="MiddleLeft", at=(-12, 50), size=(250, 46))
content = Label("ContentText", "small", text="", font=20, align="MiddleLeft", at=(-22, 2), size=(220, 52))
reward = Label("RewardText", "gold", text="0", font=32, align="MiddleLeft", at=(8, -46), size=(210, 46))
price = Label("BuyPriceText", "caption", text="0", font=32, align="MiddleLeft", at=(20, 0), size=(100, 50))
buy = Btn("BuyButton", "confirm", text="", size=(170, 80), at=(182, -6), comps=[Comp("ButtonSound", SoundPath=CLICK)])[
    Icon("Diamond", "icon/diamond", at=(-44, 0), size=(44, 44)), price,
]
row = Image("TimePropItem", sprite=FRAME, sliced=True, color="row", size=(560, 170))
row.comps = [Comp("TimePropItemView", Icon=Ref(icon, "Image"), TitleText=Ref(title, "Text"),
                  ContentText=Ref(content, "Text"), RewardText=Ref(reward, "Text"), BuyPriceText=Ref(price, "Text"),
                  BuyButton=Ref(buy, "Button"))]
row[icon, title, content, Icon("Coin", "icon/gold", at=(-118, -46), size=(40, 40)), reward, buy]
part("Builds/timeprop/TimePropItem", row)

view("Builds/timeprop/TimeProp",
     Window("TimeProp", "TimePropBhvr", "Popup", view_name="TimeProp", bg="dim", bg_button=True, bg_bind="BgButton",
            anim="dialog", top_player=True)[
         # Below the top bar, which stays over the window with the balances.
         Panel("Panel", at=(0, -70), size=(600, 880))[
             Badge("TitleBar", key="TimePropTitle", at=(0, 400), size=(320, 80)),
             Btn("CloseButton", "close", at=(270, 410), bind=True,
                 comps=[Comp("ButtonSound", SoundPath="sounds/UI/CloseWindow")]),
             Label("Tip", "small", key="TimePropTip", color="white", at=(0, 334), size=(540, 36)),
             LoopList("TimePropScroll", "Builds/timeprop/TimePropItem", spacing=12, padding=(0, 0, 8, 8),
                      at=(0, -66), size=(570, 730), bind=True),
         ],
     ])
