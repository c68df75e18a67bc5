"""The task window: daily tasks and achievements on two tabs, each a looping list of task rows. A
row shows the task's icon, its description over a progress bar, up to three rewards, and at its
right the claim button, the go button or the received mark."""
from viewkit import *

CLICK = [Comp("ButtonSound", SoundPath="sounds/UI/Button")]
CLOSE = [Comp("ButtonSound", SoundPath="sounds/UI/CloseWindow")]
ROW_W, ROW_H = 548, 130


def reward_slot(i):
    """Reward slot i: the item's icon with its count below, faded out when the task has fewer."""
    return Group("Reward%d" % i, at=(2 + 58 * i, -20), size=(54, 54), comps=[Comp("CanvasGroup")])[
        Image("Frame", sprite=FRAME, sliced=True, color="track", anchor="fill"),
        Icon("Icon", "icon/gold", size=(44, 44), at=(0, 4)),
        Label("Count", "small", text="x0", font=18, color="white", at=(0, -22), size=(80, 24)),
    ]


# ----------------------------------------------------------------------------- the row

icon = Icon("TaskIcon", "icon/task/task_1", at=(-222, 0), size=(78, 78))
explain = Label("TaskExplain", "status", text="", font=24, align="MiddleLeft", at=(-20, 34), size=(310, 36))
# The progress text lies on its bar; the longest ("999999/1000000") fits it.
bar = Bar("TaskProgress", at=(-104, -20), size=(140, 24))
progress_text = Label("TaskProgressText", "small", text="0/0", font=15, color="white", at=(-104, -20),
                      size=(140, 24))
slots = [reward_slot(i) for i in range(3)]
receive = Btn("ReceiveBtn", "confirm", key="KEY_GET_BTN", font=28, at=(208, 0), size=(108, 66),
              comps=[Comp("CanvasGroup")] + CLICK)
goto = Btn("GotoBtn", "cancel", key="TaskGo", font=28, at=(208, 0), size=(108, 66),
           comps=[Comp("CanvasGroup", alpha=0, blocksRaycasts=False)] + CLICK)
received = Label("ReceivedText", "caption", key="TaskReceived", color="gold", at=(208, 0), size=(120, 60),
                 active=False)

row = Node("TaskItem", size=(ROW_W, ROW_H))
row.comps = [Comp("TaskItem", TaskIcon=Ref(icon, "Image"), TaskExplain=Ref(explain, "Text"),
                  TaskProgress=Ref(bar, "Slider"), TaskProgressText=Ref(progress_text, "Text"),
                  ReceiveBtn=Ref(receive, "Button"), GotoBtn=Ref(goto, "Button"),
                  ReceiveGroup=Ref(receive, "CanvasGroup"), GotoGroup=Ref(goto, "CanvasGroup"),
                  ReceivedText=Ref(received, "Text"), RewardList=[Ref(s) for s in slots])]
row[
    Image("Bg", sprite=FRAME, sliced=True, color="toast", anchor="fill", pad=(0, 6)),
    Image("IconFrame", sprite=FRAME, sliced=True, color="track", at=(-222, 0), size=(92, 92)),
    icon, explain, bar, progress_text, Group("Rewards", at=(0, 0), size=(200, 60))[tuple(slots)],
    receive, goto, received,
]
part("Builds/task/taskitem", row)

# ----------------------------------------------------------------------------- the window


def red_dot(name, bind):
    return Image(name, sprite="UISprites/tasks/RedDot", at=(118, 30), size=(30, 30), group=True,
                 bind=bind + ":CanvasGroup")


tabs = ToggleGroup("Tabs", at=(0, 404), size=(560, 84))
daily_tab = Toggle("DailyToggle", tabs, key="TaskTabDaily", on=True, at=(-138, 0), size=(270, 76),
                   bind=True)[red_dot("DailyDot", "DailyRedPoint")]
achieve_tab = Toggle("AchievementToggle", tabs, key="TaskTabAchieve", at=(138, 0), size=(270, 76),
                     bind=True)[red_dot("AchieveDot", "AchieveRedPoint")]
tabs[daily_tab, achieve_tab]

cell = Use("TaskItemCell", "Builds/task/taskitem", active=False)
daily = LoopList("DailyScroll", cell, spacing=8, group=True, at=(0, -56), size=(560, 830), bind="DailyScroll:")
achieve = LoopList("AchievementScroll", cell, spacing=8, group=True, alpha=0, at=(0, -56), size=(560, 830),
                   bind="AchievementScroll:")

view("Builds/task/task",
     Window("task", "TaskBhvr", "Popup", view_name="Task", bg="dim", bg_button=True, bg_bind="ClosePanel",
            bg_sound="sounds/UI/CloseWindow", anim="dialog", top_player=True)[
         Panel("Panel", at=(0, -40), size=(600, 1000))[
             Badge("TitleBar", key="TaskTitle", at=(0, 500), size=(300, 84)),
             Btn("CloseButton", "close", at=(266, 490), bind=True, comps=CLOSE),
             tabs, daily, achieve, cell,
         ],
     ])
