"""The gun viewer (the turning model with its stats, the level switches, Use, the muzzle-effect
button and the attachment screen's three tabs), the muzzle-effect picker, the compose-success
pop-up, and the two list cells: an attachment cell of the grid and an effect row of the picker."""
from viewkit import *
from gun_stats import stat_rows

EMPTY = "UISprites/EmptyIcon"
CLICK = "sounds/UI/Button"
SHUT = "sounds/UI/CloseWindow"


def click():
    return [Comp("ButtonSound", SoundPath=CLICK)]


def shut():
    return [Comp("ButtonSound", SoundPath=SHUT)]


def red_dot(name, at, bind=None):
    return Image(name, sprite=FRAME, sliced=True, color="danger", at=at, size=(24, 24), active=False, bind=bind)


def group(node, alpha=1, blocks=False):
    """A canvas group on a node (shown with alpha 1, hidden with 0)."""
    node.comps = node.comps + [Comp("CanvasGroup", alpha=alpha, blocksRaycasts=blocks)]
    return node


# ----------------------------------------------------------------------------- attachment cell
cell_level = group(Image("Level", sprite=EMPTY, anchor="fill", pad=(2, 2)), alpha=0)
cell_icon = group(Icon("Icon", EMPTY, size=(66, 66)), alpha=0)
cell_word = group(Image("Equipped", sprite=FRAME, sliced=True, color="confirm", at=(0, -30), size=(70, 26)), alpha=0)
cell_word[Label("Word", "small", key="PendantEquipped", font=18, color="white", anchor="fill")]
cell_red = group(Image("RedPoint", sprite=FRAME, sliced=True, color="danger", at=(34, 34), size=(20, 20)), alpha=0)
cell_choose = group(Image("Choose", sprite=FRAME, sliced=True, color="confirm", at=(30, 30), size=(28, 28)), alpha=0)
cell_choose[Label("Tick", "caption", text="\u2713", font=22, anchor="fill")]
cell_lock = group(Image("Lock", sprite=FRAME, sliced=True, color="shade", anchor="fill", raycast=True), alpha=0)
cell_high = group(Image("HighLight", sprite=FRAME, sliced=True, color="gold", anchor="fill", pad=(-4, -4)), alpha=0)
cell = Image("CellPendantItem", sprite=FRAME, sliced=True, color="track", raycast=True, size=(88, 88))
cell.comps = [Comp("Button", targetGraphic=Ref(cell, "Image"))] + click() + [
    Comp("PendantItem", LevelImage=Ref(cell_level, "Image"), LevelCanvasGroup=Ref(cell_level, "CanvasGroup"),
         ItemIconImage=Ref(cell_icon, "Image"), ItemIconCanvasGroup=Ref(cell_icon, "CanvasGroup"),
         ItemButton=Ref(cell, "Button"), EquipedWordCanvasGroup=Ref(cell_word, "CanvasGroup"),
         RedPointCanvasGroup=Ref(cell_red, "CanvasGroup"), ChooseCanvasGroup=Ref(cell_choose, "CanvasGroup"),
         LockCanvasGroup=Ref(cell_lock, "CanvasGroup"), HighLightCanvasGroup=Ref(cell_high, "CanvasGroup"))]
cell[cell_high, cell_level, cell_icon, cell_word, cell_red, cell_choose, cell_lock]
part("Builds/selectgun/PendantCell", cell)

# ----------------------------------------------------------------------------- effect row
row_content = Group("Content", anchor="fill")
row_icon = Icon("Icon", EMPTY, at=(-170, 0), size=(84, 84))
row_name = Label("NameText", "caption", text="", font=30, align="MiddleLeft", at=(20, 0), size=(260, 50))
row_using = Image("Using", sprite=FRAME, sliced=True, color="confirm", at=(180, 0), size=(110, 40), active=False)
row_using[Label("Word", "small", key="SelectFireUsing", font=22, color="white", anchor="fill")]
row_select = Image("Selecting", sprite=FRAME, sliced=True, color="gold", anchor="fill", pad=(-4, -4), active=False)
row_new = Image("NewTag", sprite=FRAME, sliced=True, color="danger", at=(-210, 34), size=(56, 28), active=False)
row_new[Label("New", "small", text="NEW", font=18, color="white", anchor="fill")]
row_content[row_select, Image("Frame", sprite=FRAME, sliced=True, color="panel", anchor="fill"), row_icon, row_name,
            row_using, row_new]
row = Image("EffectCell", sprite=FRAME, sliced=True, color="clear", raycast=True, size=(500, 110))
row.comps = click() + [
    Comp("SelectEffectItemView", mTransform=Ref(row, "RectTransform"), mScaleTransform=Ref(row_content, "RectTransform"),
         Icon=Ref(row_icon, "Image"), NameText=Ref(row_name, "Text"), UsingObj=Ref(row_using),
         SelectingObj=Ref(row_select), NewTag=Ref(row_new))]
row[row_content]
part("Builds/selectgun/EffectCell", row)

# ----------------------------------------------------------------------------- gun viewer
stat_nodes, stat_fields = stat_rows(130, 30, 24, bar=(10, (250, 18)), value=(215, (130, 30)),
                                     caption=(-185, (130, 30)))

# The model's picture lies inside the stage's rim, clear of the level switches beside it; the
# panel frames each gun so that it turns inside this picture.
STAGE_AT, STAGE_SIZE = (0, 262), (420, 150)
PICTURE_SIZE = (STAGE_SIZE[0] - 24, STAGE_SIZE[1] - 20)
model = Node("ModelImage", at=STAGE_AT, size=PICTURE_SIZE, comps=[Comp("RawImage", raycastTarget=False)])
# The drag area over the model: a drag turns it, a tap fires.
model_btn = Image("IconBtn", color="clear", raycast=True, at=STAGE_AT, size=PICTURE_SIZE)
model_btn.comps = [Comp("Button", targetGraphic=Ref(model_btn, "Image")), Comp("GunModelOperate")] + click()
level = Label("LevelText", "caption", text="1", font=30, color="outline", outline=False, anchor="fill")
name = Label("GunNameText", "heading", text="", font=38, at=(0, 452), size=(360, 54))
gtype = Label("GunTypeText", "small", text="", font=24, at=(0, 416), size=(300, 30))
output = Label("GunOutPutText", "gold", text="", font=28, align="MiddleLeft", at=(-110, 166), size=(300, 36))
prop = Group("GunPropertyView", anchor="fill")
prop.comps = [Comp("GunPropertyView", ModelImage=Ref(model, "RawImage"), IconBtn=Ref(model_btn, "Button"),
                   LevelText=Ref(level, "Text"), GunNameText=Ref(name, "Text"), GunOutPutText=Ref(output, "Text"),
                   GunTypeText=Ref(gtype, "Text"), **stat_fields)]
prop[(Image("Stage", sprite="UISprites/rewards/GunStage", at=STAGE_AT, size=STAGE_SIZE), model, model_btn,
      Image("LevelBadge", sprite=FRAME, sliced=True, color="gold_badge", at=(-230, 452), size=(70, 46))[level],
      name, gtype, output) + tuple(stat_nodes)]


def tab(name, key, x, dot):
    on = Image("On", sprite=FRAME, sliced=True, color="gold_badge", anchor="fill")
    node = Image(name, sprite=FRAME, sliced=True, color="neutral", raycast=True, at=(x, -110), size=(190, 62),
                 bind=name + ":Toggle")
    node.comps = [Comp("Toggle", targetGraphic=Ref(node, "Image"), graphic=Ref(on, "Image"), group=Ref(tabs, "ToggleGroup"),
                       isOn=name == "EquipPendantToggle")] + click()
    node[on, Label("Text", "caption", key=key, font=30, anchor="fill"), red_dot(dot, (84, 22), bind=dot + ":")]
    return node


tabs = Group("Tabs", at=(0, 0), anchor="fill", comps=[Comp("ToggleGroup", allowSwitchOff=False)])
tabs[tab("EquipPendantToggle", "PendantTabEquip", -200, "PendantEquipRedObj"),
     tab("ComposePendantToggle", "PendantTabCompose", 0, "PendantComposeRedObj"),
     tab("BoxPendantToggle", "PendantTabBox", 200, "PendantBoxRedObj")]

# The slot strip: six slots, index = type - 1.
slot_levels, slot_icons, slot_items, slots = [], [], [], []
for i in range(6):
    lv = Image("Level", sprite=EMPTY, anchor="fill", pad=(2, 2), active=False)
    ic = Icon("Icon", EMPTY, size=(60, 60), active=False)
    hl = group(Image("HighLight", sprite=FRAME, sliced=True, color="gold", anchor="fill", pad=(-4, -4)), alpha=0)
    s = Image("Slot%d" % i, sprite=FRAME, sliced=True, color="track", raycast=True, at=(-240 + 96 * i, -185),
              size=(80, 80))
    s.comps = [Comp("Button", targetGraphic=Ref(s, "Image"))] + click() + [
        Comp("PendantEquipItem", HighlightCanvasGroup=Ref(hl, "CanvasGroup"), ItemButton=Ref(s, "Button"))]
    s[hl, lv, ic]
    slots.append(s)
    slot_levels.append(Ref(lv, "Image"))
    slot_icons.append(Ref(ic, "Image"))
    slot_items.append(Ref(s, "PendantEquipItem"))
strip = Group("PendantCurEquipView", anchor="fill",
              comps=[Comp("PendantCurEquipView", PendantLevelList=slot_levels, PendantIconList=slot_icons,
                          PendantEquipItemList=slot_items)])
strip[tuple(slots)]

# The grid: six columns, four rows to a page, scrolled by dragging.
grid_cell = Use("CellTemplate", "Builds/selectgun/PendantCell", active=False)
content = Group("Content", anchor="fill-top", pivot=(0.5, 1), size=(0, 0))
grid = Node("PendantScroll", at=(0, -365), size=(600, 260))
grid.comps = [Comp("Image", color=color("track"), raycastTarget=True), Comp("RectMask2D"),
              Comp("LoopVerticalScrollRect", content=Ref(content, "RectTransform"), viewport=Ref(grid, "RectTransform"),
                   cellTemplate=Ref(grid_cell), constraintCount=6, spacing=[8, 8], horizontal=False, vertical=True,
                   movementType="Clamped", inertia=False),
              Comp("CanvasGroup")]
grid[content]

# The detail panel of the equip mode.
d_level = group(Image("Level", sprite=EMPTY, at=(-240, 0), size=(80, 80)), alpha=0)
d_icon = group(Icon("Icon", EMPTY, at=(-240, 0), size=(60, 60)), alpha=0)
d_name = Label("NameText", "caption", text="", font=28, align="MiddleLeft", at=(-40, 20), size=(300, 36))
d_prop = Label("PropText", "status", text="", font=24, align="MiddleLeft", at=(-40, -18), size=(300, 32),
               color="gold")
d_cover = group(Image("Cover", sprite=FRAME, sliced=True, color="shade", anchor="fill", raycast=True), alpha=1,
                blocks=True)
d_btn = Btn("EquipButton", "confirm", key="PendantEquipBtn", at=(214, 0), size=(150, 70), font=30, comps=click())
d_btn[d_cover]
detail = Panel("PendantEquipView", at=(0, -548), size=(600, 96))
detail.comps = [Comp("PendantEquipView", LevelImage=Ref(d_level, "Image"), LevelCanvasGroup=Ref(d_level, "CanvasGroup"),
                     ItemIconImage=Ref(d_icon, "Image"), ItemIconCanvasGroup=Ref(d_icon, "CanvasGroup"),
                     NameText=Ref(d_name, "Text"), PropText=Ref(d_prop, "Text"), EquipButton=Ref(d_btn, "Button"),
                     DisableEquipCanvasGroup=Ref(d_cover, "CanvasGroup"))]
detail[d_level, d_icon, d_name, d_prop, d_btn]

# The compose bar.
c_levels, c_icons, c_places = [], [], []
for i in range(3):
    lv = Image("Level", sprite=EMPTY, anchor="fill", pad=(2, 2), active=False)
    ic = Icon("Icon", EMPTY, size=(56, 56), active=False)
    c_places.append(Image("Place%d" % i, sprite=FRAME, sliced=True, color="track", at=(-250 + 90 * i, 0),
                          size=(76, 76))[lv, ic])
    c_levels.append(Ref(lv, "Image"))
    c_icons.append(Ref(ic, "Image"))
c_hint = group(Label("Hint", "small", key="PendantComposeHint", font=22, color="white", at=(130, 0), size=(300, 70)))
c_btn = Btn("ComposeButton", "confirm", key="PendantComposeBtn", at=(210, 0), size=(150, 70), font=30, comps=click())
c_btn.comps = c_btn.comps + [Comp("CanvasGroup", alpha=0, blocksRaycasts=False, interactable=False)]
bar = Panel("PendantComposeView", at=(0, -548), size=(600, 96), active=False)
bar.comps = [Comp("PendantComposeView", PendantLevelList=c_levels, PendantIconList=c_icons,
                  TextCanvasGroup=Ref(c_hint, "CanvasGroup"), ComposeCanvasGroup=Ref(c_btn, "CanvasGroup"),
                  ComposeButton=Ref(c_btn, "Button"))]
bar[tuple(c_places) + (c_hint, c_btn)]

pendants = Group("PendantView", anchor="fill")
pendants.comps = [Comp("PendantView", PendantScroll=Ref(grid, "LoopVerticalScrollRect"),
                       PendantEquipView=Ref(detail, "PendantEquipView"),
                       PendantCurEquipView=Ref(strip, "PendantCurEquipView"),
                       PendantComposeView=Ref(bar, "PendantComposeView"),
                       PendantScrollCanvasGroup=Ref(grid, "CanvasGroup"), PageMaxNum=24)]
pendants[strip, grid, grid_cell, detail, bar]

# The box tab.
box_get = Group("GetObj", at=(0, -420), size=(400, 120), active=False)
box_btn = Btn("GetButton", "confirm", key="PendantBoxGet", at=(0, 0), size=(280, 88), font=32, comps=click())
box_get[box_btn, Icon("Video", "UISprites/videos/VideoIcon", at=(-110, 22), size=(50, 40))]
box_count = Group("CountdownObj", at=(0, -420), size=(400, 120), active=False)
box_text = Label("CountdownText", "caption", text="", font=32, anchor="fill")
box_count[box_text]
box = Group("PendantBoxView", anchor="fill", active=False)
box.comps = [Comp("PendantBoxView", mGetObj=Ref(box_get), mGetButton=Ref(box_btn, "Button"),
                  mCountdowntText=Ref(box_text, "Text"), mCountdowntObj=Ref(box_count))]
box[Icon("Box", "image/chest2", at=(0, -270), size=(200, 160)),
    Label("Tip", "small", key="PendantBoxTip", font=24, at=(0, -510), size=(560, 36)),
    box_get, box_count]

prop.bind("GunPropertyView:GunPropertyView")
pendants.bind("PendantView:PendantView")
box.bind("PendantBoxView:PendantBoxView")
fire_btn = Btn("GunFireButton", "cancel", key="SelectGunFire", at=(210, 162), size=(160, 46), font=24, bind=True,
               comps=click())
fire_btn[red_dot("GunFireNewTag", (74, 24), bind="GunFireNewTag:")]

view("Builds/selectgun/selectgun",
     Window("selectgun", "SelectGunBhvr", "Base", view_name="SelectGun", bg="hall", top_player=True)[
         prop,
         Btn("CloseButton", "close", at=(270, 452), bind=True, comps=shut()),
         Btn("SwitchLeftButton", "cancel", text="\u25c0", at=(-275, 300), size=(64, 110), font=40, bind=True,
             comps=click()),
         Btn("SwitchRightButton", "cancel", text="\u25b6", at=(275, 300), size=(64, 110), font=40, bind=True,
             comps=click()),
         fire_btn,
         Btn("UseButton", "confirm", key="SelectGunUse", at=(0, -40), size=(240, 72), font=32, bind=True, comps=click()),
         Btn("UsingButton", "cancel", key="SelectGunUsing", at=(0, -40), size=(240, 72), font=32, bind=True,
             active=False, comps=click()),
         Btn("LockButton", "danger", key="SelectGunLock", at=(0, -40), size=(240, 72), font=32, bind=True,
             active=False, comps=click()),
         tabs,
         pendants,
         box,
     ])

# ----------------------------------------------------------------------------- muzzle-effect picker
fire_cell = Use("CellTemplate", "Builds/selectgun/EffectCell", active=False)
fire_content = Group("Content", anchor="fill-top", pivot=(0.5, 1), size=(0, 0))
fire_list = Node("LoopVerticalScroll", at=(0, 20), size=(520, 560))
fire_list.comps = [Comp("Image", color=color("track"), raycastTarget=True), Comp("RectMask2D"),
                   Comp("LoopVerticalScrollRect", content=Ref(fire_content, "RectTransform"),
                        viewport=Ref(fire_list, "RectTransform"), cellTemplate=Ref(fire_cell), spacing=[0, 8],
                        horizontal=False, vertical=True, movementType="Clamped", inertia=False)]
fire_list.bind("LoopVerticalScroll:LoopVerticalScrollRect")
fire_list[fire_content]
view("Builds/selectgun/selectfirebg",
     Window("selectfirebg", "SelectFireBhvr", "Popup", view_name="SelectFire", bg="dim", anim="dialog")[
         Panel("Panel", at=(0, 0), size=(580, 820))[
             Badge("TitleBar", key="SelectFireTitle", at=(0, 400), size=(340, 80)),
             Btn("CloseButton", "close", at=(262, 390), bind=True, comps=shut()),
             fire_list, fire_cell,
             Btn("UseButton", "confirm", key="SelectFireUse", at=(0, -340), size=(240, 80), bind=True, comps=click()),
             Btn("UsingButton", "cancel", key="SelectFireUsing", at=(0, -340), size=(240, 80), bind=True, active=False,
                 comps=click()),
             Btn("LockButton", "danger", key="SelectFireLock", at=(0, -340), size=(240, 80), bind=True, active=False,
                 comps=click()),
         ],
     ])

# ----------------------------------------------------------------------------- compose success
view("Builds/message/Messagepeijianhecheng",
     Window("Messagepeijianhecheng", "MessagePendantComposeSuccessBhvr", "Popup", view_name="MessagePendantCompose",
            bg="dim", anim="dialog")[
         Panel("Panel", at=(0, 0), size=(520, 520))[
             Badge("TitleBar", key="PendantComposeSuccessTitle", at=(0, 250), size=(320, 80)),
             Btn("CloseButton", "close", at=(234, 240), bind=True, comps=shut()),
             Icon("Rays", "UISprites/rewards/Rays", at=(0, 70), size=(300, 300)),
             Image("LevelImage", sprite=EMPTY, at=(0, 70), size=(140, 140), bind=True),
             Icon("ItemIconImage", EMPTY, at=(0, 70), size=(108, 108), bind=True),
             Label("PendantNameText", "caption", text="", font=34, at=(0, -60), size=(420, 48), bind=True),
             Label("PendantPropText", "gold", text="", font=30, at=(0, -110), size=(420, 44), bind=True),
             Btn("ConfirmButton", "confirm", key="PendantComposeConfirm", at=(0, -200), bind=True, comps=click()),
         ],
     ])
