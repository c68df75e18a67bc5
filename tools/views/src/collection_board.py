"""The merge board of the hall: the gun area over the equipped gun, twelve slot cells on a dark
tray (the code copies the cell template twelve times and lays out the unlocked ones), the trash
on the left and the quick-buy button in the middle of the bottom row, the drag icon, the merge
overlay and the experience particle. The hall view places it over the whole screen."""
from viewkit import *

IMG = "UISprites/board/"
ANIM = "Builds/Hall/anim/"

# ----------------------------------------------------------------------------- one cell
level_text = Label("Level", "caption", font=24, text="1", anchor="fill")
level_bg = Icon("LevelBg", IMG + "LevelBadge", at=(-42, 42), size=(42, 42))[level_text]
icon = Icon("Icon", "icon/gun/gun_01", size=(112, 112))
same_tip = Image("SameTip", sprite=IMG + "SameTip", anchor="fill", active=False)
mix_tip = Image("CanMixTip", sprite=IMG + "MixHint", anchor="fill", active=False)
box_fx = Icon("BoxEffect", IMG + "Spark", size=(170, 170), active=False, group=True,
              comps=[Comp("Animator", controller={"asset": ANIM + "BagBurst"})])
output_box = Node("OutputBox", anchor="fill", comps=[Comp("CanvasGroup", alpha=0, blocksRaycasts=False)])
output_text = Label("OutputText", "gold", font=28, text="", at=(0, 20), size=(160, 40),
                    comps=[Comp("CanvasGroup", alpha=0, blocksRaycasts=False),
                           Comp("Animator", controller={"asset": ANIM + "BagOutput"})])
cell = Image("ItemTemp", sprite=IMG + "Cell", raycast=True, anchor="top-left", size=(130, 130), active=False)
cell.comps = [Comp("Animator", controller={"asset": ANIM + "BagCell"}),
              Comp("GunBagItemView", Icon=Ref(icon, "Image"), Level=Ref(level_text, "Text"), LevelBg=Ref(level_bg),
                   OutputBox=Ref(output_box, "CanvasGroup"), OutputText=Ref(output_text, "Text"), SameTip=Ref(same_tip),
                   OutputAnimator=Ref(output_text, "Animator"), GunAnimator=Ref(cell, "Animator"),
                   BoxEffect=Ref(box_fx), CanMixTip=Ref(mix_tip))]
cell[same_tip, mix_tip, icon, level_bg, box_fx, output_box, output_text]

# ----------------------------------------------------------------------------- the board
# The tray of cells: the screen's width less 20 on each side (600 on the reference canvas), three rows of 130 with 14 between; the code sets the spacing and
# the side paddings from the number of unlocked slots (2, 3 or 4 columns, centred). The tray and
# the bottom row keep their distance from the screen's bottom edge, where the board's backdrop is,
# so a taller screen leaves the extra height above them, to the gun.
container = Node("BagContainer", anchor="fill-bottom", at=(0, 435), size=(-40, 440),
                 comps=[Comp("GridLayoutGroup", cellSize=[130, 130], spacing=[24, 14], padding=[16, 16, 12, 12],
                             childAlignment="UpperLeft")])
tray = Image("Tray", sprite=FRAME, sliced=True, color=(0.03, 0.07, 0.2, 0.82), anchor="fill-bottom", at=(0, 435),
             size=(-16, 462))

# Where a gun dropped equips it: over the gun, growing with the band the gun stands in.
gun_area = Node("GunHitArea", anchor="fill-column", at=(0, 290), size=(380, 290 - 1200))

glow = Icon("Glow", IMG + "TrashGlow", size=(150, 150), active=False)
lid = Icon("Lid", IMG + "TrashLid", at=(0, 38), size=(100, 32))
trash = Image("DestroyBtn", color="clear", anchor="bottom", at=(-222, 95), size=(130, 130),
              comps=[Comp("Animator", controller={"asset": ANIM + "BagTrash"})])
trash[glow, Icon("Bin", IMG + "TrashBin", at=(0, -8), size=(100, 100)), lid]
destroy_fx = Icon("DestroyEffect", IMG + "Spark", anchor="bottom", at=(-222, 95), size=(190, 190), active=False, group=True,
                  comps=[Comp("Animator", controller={"asset": ANIM + "BagBurst"})])

call_img = Icon("CallGunImg", "icon/gun/gun_01", at=(-62, 6), size=(104, 104))
cost_text = Label("CallGunCostText", "caption", font=32, text="100", align="MiddleLeft", at=(72, -2),
                  size=(110, 44))
call = Btn("CallButton", "confirm", text="", size=(250, 128), anchor="bottom", at=(-4, 95))
call[call_img, Icon("Coin", "Builds/Hall/img/TopGold", at=(-6, -2), size=(38, 38)), cost_text]

flash = Icon("Flash", IMG + "Spark", size=(170, 170), active=False)
icon1 = Icon("Icon1", "icon/gun/gun_01", at=(-46, 0), size=(110, 110))
icon2 = Icon("Icon2", "icon/gun/gun_01", at=(46, 0), size=(110, 110))
next_icon = Icon("NextIcon", "icon/gun/gun_02", size=(112, 112), active=False)
mix = Node("GunMixView", size=(130, 130), active=False,
           comps=[Comp("Animator", controller={"asset": ANIM + "MergeOverlay"})])
mix.comps.append(Comp("GunMixTempView", Animator=Ref(mix, "Animator"), Icon1=Ref(icon1, "Image"),
                      Icon2=Ref(icon2, "Image"), NextIcon=Ref(next_icon, "Image")))
mix[icon1, icon2, flash, next_icon]

exp = Icon("ExpEffect", IMG + "ExpOrb", size=(52, 52), active=False)
drag = Icon("DragTempView", "icon/gun/gun_01", size=(150, 150), active=False)
drag.comps = [Comp("GunDragTempView", Icon=Ref(drag, "Image"))]

board = Node("GunBag", anchor="fill")
board.comps = [Comp("GunBagView", BagContainer=Ref(container, "RectTransform"), ItemTemp=Ref(cell, "GunBagItemView"),
                    CallButton=Ref(call, "Button"), DragTempView=Ref(drag, "GunDragTempView"),
                    GunMixView=Ref(mix, "GunMixTempView"), DestroyBtn=Ref(trash, "RectTransform"),
                    CallGunImg=Ref(call_img, "Image"), CallGunCostText=Ref(cost_text, "Text"),
                    LayoutGroup=Ref(container, "GridLayoutGroup"), GunHitArea=Ref(gun_area, "RectTransform"),
                    CallBtnImage=Ref(call, "Image"), DestroyEffect=Ref(destroy_fx), ExpEffect=Ref(exp),
                    DestroyAnimator=Ref(trash, "Animator"))]
part("Builds/Hall/GunBag", board[gun_area, tray, container, trash, destroy_fx, call, cell, mix, exp, drag])
