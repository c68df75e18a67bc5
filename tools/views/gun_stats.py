"""The gun's five stats as the gun viewer and the new-gun pop-up show them: per stat a caption, a
bar and a value, one row under the other, and the gun panel's fields bound to the bars and values.
Each view gives its own places and sizes."""
from viewkit import Bar, Label, Ref

# The stat stems (the gun panel's field names start with them) and their caption keys, top down.
STATS = [("ShangHai", "KEY_Stat_Damage"), ("SheSu", "KEY_Stat_Rate"), ("RongLiang", "KEY_Stat_Capacity"),
         ("JingZhunDu", "KEY_Stat_Accuracy"), ("HuanDanSuDu", "KEY_Stat_Reload")]


def stat_rows(top, step, font, bar, value, caption):
    """The rows from y = top down by step. bar, value and caption are (x, size) of that part;
    font is the size of the texts. Returns (nodes, fields): the nodes of every row, and the
    panel's fields ("<stem>Slider", "<stem>Text")."""
    nodes, fields = [], {}
    for i, (stem, key) in enumerate(STATS):
        y = top - i * step
        slider = Bar(stem + "Slider", at=(bar[0], y), size=bar[1])
        text = Label(stem + "Text", "status", text="0", font=font, align="MiddleLeft", at=(value[0], y),
                     size=value[1])
        label = Label(stem + "Caption", "status", key=key, font=font, align="MiddleRight", at=(caption[0], y),
                      size=caption[1], color="soft")
        nodes += [label, slider, text]
        fields[stem + "Slider"] = Ref(slider, "Slider")
        # The accuracy text's field is JingZhuDuText (no second n): the name GunPropertyView binds.
        fields[("JingZhuDu" if stem == "JingZhunDu" else stem) + "Text"] = Ref(text, "Text")
    return nodes, fields
