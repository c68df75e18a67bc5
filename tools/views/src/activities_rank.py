"""The leaderboards: board 1 (best challenge score) and board 2 (stage reached) on two tabs, each a
looping list of rank rows with medals for the first three, the player's own row below, the
countdown to the next refresh and a network notice. Lists scroll by dragging."""
from viewkit import *

CLOSE = [Comp("ButtonSound", SoundPath="sounds/UI/CloseWindow")]
ROW_W, ROW_H = 548, 92


def rank_row(name, color="toast", **kw):
    """One rank row: the plain number on its disc (or the medal), the name and the score."""
    disc = Image("_orderIndexPic", sprite="UISprites/rank/RankDisc", at=(-226, 0), size=(64, 64))
    number = Label("_indexNum", "caption", text="-", font=26, at=(-226, 0), size=(76, 44))
    medal = Icon("_topIndexPic", "icon/r1", at=(-226, 0), size=(70, 70), active=False)
    # One line, cut by the code with an ellipsis when long; never wraps into the next row.
    player = Label("_name", "status", text="- -", font=28, align="MiddleLeft", at=(-40, 0), size=(250, 44))
    score = Label("_infoWords", "gold", text="-", font=28, align="MiddleRight", at=(176, 0), size=(180, 44))
    node = Node(name, size=(ROW_W, ROW_H), **kw)
    node.comps = [Comp("RankItem", _orderIndexPic=Ref(disc, "Image"), _topIndexPic=Ref(medal, "Image"),
                       _indexNum=Ref(number, "Text"), _name=Ref(player, "Text"), _infoWords=Ref(score, "Text"))]
    return node[Image("Bg", sprite=FRAME, sliced=True, color=color, anchor="fill", pad=(0, 4)), disc, number, medal,
                player, score]


part("Builds/rank/rankitem", rank_row("RankItem"))

# ----------------------------------------------------------------------------- the window

tabs = ToggleGroup("Tabs", at=(0, 404), size=(560, 84))
tab1 = Toggle("_toggleTrace1", tabs, key="RankTabScore", on=True, at=(-138, 0), size=(270, 76), bind=True)
tab2 = Toggle("_toggleTrace2", tabs, key="RankTabStage", at=(138, 0), size=(270, 76), bind=True)
tabs[tab1, tab2]

cell = Use("RankItemCell", "Builds/rank/rankitem", active=False)
board1 = LoopList("_scrollTraceRect", cell, spacing=6, at=(0, -14), size=(560, 674), bind=True)
board2 = LoopList("_scrollLevelRect", cell, spacing=6, at=(0, -14), size=(560, 674), bind=True, active=False)

self1 = rank_row("_selfTraceInfo", color="panel", at=(0, -440), bind="_selfTraceInfo:RankItem")
self2 = rank_row("_selfLevelInfo", color="panel", at=(0, -440), active=False, bind="_selfLevelInfo:RankItem")

view("Builds/rank/rank",
     Window("rank", "RankBhvr", "Popup", view_name="Rank", bg="dim", bg_button=True, bg_bind="_closeBtn2",
            bg_sound="sounds/UI/CloseWindow", anim="dialog")[
         Panel("Panel", at=(0, -30), size=(600, 1040))[
             Badge("TitleBar", key="RankTitle", at=(0, 520), size=(300, 84)),
             Btn("_closeBtn", "close", at=(266, 510), bind=True, comps=CLOSE),
             tabs,
             # The countdown sits in the gap between the tabs and the list, touching neither.
             Label("CountdownCaption", "small", key="RankCountdown", align="MiddleRight", at=(40, 347),
                   size=(260, 30)),
             Label("_refreshTime", "small", text=" 30:00", color="gold", align="MiddleLeft", at=(216, 347),
                   size=(110, 30), bind=True),
             Image("ListFrame", sprite=FRAME, sliced=True, color="track", at=(0, -14), size=(572, 686)),
             board1, board2, cell,
             Label("_outLine", "body", text="", color="soft", at=(0, 0), size=(520, 120), active=False, bind=True),
             # Inside the panel's edge and above the own row's frame.
             Label("MineCaption", "small", key="RankMine", align="MiddleLeft", at=(-176, -373), size=(200, 28)),
             Image("SelfFrame", sprite=FRAME, sliced=True, color="gold_badge", at=(0, -440), size=(560, 100)),
             self1, self2,
         ],
     ])
