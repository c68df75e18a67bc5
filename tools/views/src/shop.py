"""The shop: two tabs (guns, privileges) over one looping list each. A gun row shows the gun, its
level and kind, and one of three button groups: the price (gold or diamonds, with the discount
tag), the free gun (a video) or the lock with the reason. A privilege row shows the tier, its
bonus and its price, the lock with the unlock level, or the bought mark. The code fills rows."""
from viewkit import *

IMG = "UISprites/shop/"
CLICK = "sounds/UI/Button"
VIDEO = "UISprites/videos/VideoIcon"


def click():
    return [Comp("ButtonSound", SoundPath=CLICK)]


def shut():
    return [Comp("ButtonSound", SoundPath="sounds/UI/CloseWindow")]


def group(name, at, size, visible=False):
    """A button group the row shows or hides by its canvas group."""
    return Group(name, at=at, size=size, comps=[Comp("CanvasGroup", alpha=1 if visible else 0,
                                                    interactable=visible, blocksRaycasts=visible)])


def price_button(name, icon_bind, text_bind):
    """A green buy button holding the currency icon and the price."""
    # The widest price ("888.8AE") fits beside the icon.
    icon = Icon("CostTypeImage", "icon/gold", at=(-60, 0), size=(44, 44))
    text = Label("CostText", "caption", text="0", font=26, align="MiddleLeft", at=(20, 0), size=(116, 50))
    button = Btn(name, "confirm", text="", size=(180, 80), comps=click())[icon, text]
    return button, icon, text


# ----------------------------------------------------------------------------- gun row

gun_icon = Icon("Icon", "icon/gun/gun_01", at=(-196, 0), size=(118, 118))
level = Label("Level", "caption", text="1", font=28, color="outline", outline=False, anchor="fill")
name = Label("NameText", "caption", text="", font=32, align="MiddleLeft", at=(-20, 26), size=(230, 46))
kind = Label("TypeText", "small", text="", font=24, align="MiddleLeft", at=(-20, -22), size=(230, 36))
sale_text = Label("SaleText", "caption", text="", font=24, anchor="fill")
# The discount tag sits on the gun's picture, below the level badge, clear of the name.
sale = Image("SaleTag", sprite=FRAME, sliced=True, color="danger", at=(-196, -52), size=(86, 36),
             comps=[Comp("CanvasGroup", alpha=0, blocksRaycasts=False)])[sale_text]

lock_button = Btn("LockButton", "cancel", text="", size=(180, 80), comps=click())[
    Icon("Lock", IMG + "Lock", at=(0, 0), size=(52, 52)),
]
lock_tip = Label("LockTipText", "small", text="", font=22, color="white", at=(0, 56), size=(230, 32))
lock_group = group("LockButtonGroup", (172, -8), (180, 80))[lock_button, lock_tip]

free_button = Btn("FreeButton", "confirm", text="", size=(180, 80), comps=click())[
    Icon("Video", VIDEO, at=(-56, 0), size=(46, 36)),
    Label("Caption", "caption", key="ShopFree", font=28, at=(20, 0), size=(120, 50)),
]
free_group = group("FreeButtonGroup", (172, -8), (180, 80))[free_button]

buy_button, cost_icon, cost_text = price_button("BuyButton", "CostTypeImage", "CostText")
buy_group = group("BuyButtonGroup", (172, -8), (180, 80), visible=True)[buy_button]

gun_row = Image("ShopItem", sprite=FRAME, sliced=True, color="row", size=(560, 150))
gun_row.comps = [Comp("ShopItem", Icon=Ref(gun_icon, "Image"), Level=Ref(level, "Text"), NameText=Ref(name, "Text"),
                      TypeText=Ref(kind, "Text"), SaleTag=Ref(sale, "CanvasGroup"), SaleText=Ref(sale_text, "Text"),
                      LockButton=Ref(lock_button, "Button"), BuyButton=Ref(buy_button, "Button"),
                      FreeButton=Ref(free_button, "Button"), CostTypeImage=Ref(cost_icon, "Image"),
                      CostText=Ref(cost_text, "Text"), LockButtonGroup=Ref(lock_group, "CanvasGroup"),
                      FreeButtonGroup=Ref(free_group, "CanvasGroup"), BuyButtonGroup=Ref(buy_group, "CanvasGroup"),
                      LockTipText=Ref(lock_tip, "Text"))]
gun_row[
    gun_icon,
    Image("LevelBadge", sprite=FRAME, sliced=True, color="gold_badge", at=(-246, 50), size=(56, 40))[level],
    name, kind, sale, lock_group, free_group, buy_group,
]
part("Builds/shop/ShopItem", gun_row)

# ----------------------------------------------------------------------------- privilege row

p_icon = Icon("Icon", "icon/privilege/output_1", at=(-204, 10), size=(96, 96))
p_title = Label("TitletText", "caption", text="", font=30, align="MiddleLeft", at=(-30, 38), size=(220, 44))
p_add = Label("AddText", "gold", text="", font=26, at=(-204, -56), size=(110, 34))
p_content = Label("ContentText", "small", text="", font=22, align="MiddleLeft", at=(-30, -20), size=(220, 60))
p_cost_icon = Icon("CostTypeImage", "icon/gold", at=(-60, 0), size=(44, 44))
p_cost = Label("CostValueText", "caption", text="0", font=26, align="MiddleLeft", at=(20, 0), size=(116, 50))
p_buy = Btn("BuyButton", "confirm", text="", size=(180, 80), comps=click())[p_cost_icon, p_cost]
p_buy_group = group("BuyGroup", (172, 0), (180, 80), visible=True)[p_buy]
p_lock_text = Label("LockText", "small", text="", font=20, color="white", at=(22, 0), size=(124, 70))
p_lock = Btn("LockButton", "cancel", text="", size=(180, 80), comps=click())[
    Icon("Lock", IMG + "Lock", at=(-62, 0), size=(40, 40)), p_lock_text,
]
p_lock_group = group("LockGroup", (172, 0), (180, 80))[p_lock]
p_bought = Icon("AlreadBuyImage", IMG + "Bought", at=(172, 0), size=(84, 84), active=False)

privilege_row = Image("PrivilegeItem", sprite=FRAME, sliced=True, color="row", size=(560, 150))
privilege_row.comps = [Comp("PrivilegeItem", BuyGroup=Ref(p_buy_group, "CanvasGroup"),
                            LockGroup=Ref(p_lock_group, "CanvasGroup"), BuyButton=Ref(p_buy, "Button"),
                            LockButton=Ref(p_lock, "Button"), Icon=Ref(p_icon, "Image"),
                            TitletText=Ref(p_title, "Text"), ContentText=Ref(p_content, "Text"),
                            AlreadBuyImage=Ref(p_bought, "Image"), AddText=Ref(p_add, "Text"),
                            CostTypeImage=Ref(p_cost_icon, "Image"), CostValueText=Ref(p_cost, "Text"),
                            LockText=Ref(p_lock_text, "Text"))]
privilege_row[p_icon, p_title, p_add, p_content, p_buy_group, p_lock_group, p_bought]
part("Builds/shop/PrivilegeItem", privilege_row)

# ----------------------------------------------------------------------------- window

tabs = ToggleGroup("Tabs", at=(0, 352), size=(540, 80))
# The tabs click as the other windows' tabs do; the smaller tabs take a smaller caption.
gun_tab = Toggle("ShopToggle", tabs, key="ShopTabGuns", on=True, font=30, at=(-136, 0), size=(260, 72), bind=True)
gun_tab[Icon("GunTip", IMG + "Dot", at=(118, 28), size=(34, 34), active=False, bind="GunTip:")]
privilege_tab = Toggle("PrivilegeToggle", tabs, key="ShopTabPrivileges", font=30, at=(136, 0), size=(260, 72),
                       bind=True)
privilege_tab[Icon("PrivilegeTip", IMG + "Dot", at=(118, 28), size=(34, 34), active=False, bind="PrivilegeTip:")]
tabs[gun_tab, privilege_tab]

shop = Window("shop", "ShopBhvr", "Popup", view_name="Shop", bg="dim", bg_button=True, bg_bind="BgButton",
              anim="dialog", top_player=True)
shop.comps = [Comp("ExposureStatistics", ExposureType="FreeGun")]
shop.fields = {"_exposureStatistics": Ref(shop, "ExposureStatistics")}
view("Builds/shop/shop", shop[
    # Below the top bar, which stays over the shop with the balances.
    Panel("Panel", at=(0, -90), size=(600, 940))[
        Badge("TitleBar", key="ShopTitle", at=(0, 436), size=(300, 80)),
        Btn("CloseBtn", "close", at=(270, 440), bind=True, comps=shut()),
        tabs,
        LoopList("ShopScroll", "Builds/shop/ShopItem", spacing=10, padding=(0, 0, 8, 8), at=(0, -88),
                 size=(570, 746), bind=True),
        LoopList("PrivilegeScroll", "Builds/shop/PrivilegeItem", spacing=10, padding=(0, 0, 8, 8), at=(0, -88),
                 size=(570, 746), active=False, bind=True),
    ],
])
