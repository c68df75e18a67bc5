"""The building blocks of a view source: one palette, shared styles and the nodes of a view tree.

A view source (tools/views/src/*.py) builds a tree of nodes and hands it to `view(path, root)`.
make_views.py turns every registered view into a template file under resources/. Everything a
node does not say comes from the defaults here, so a source only states what makes its view
different: names, places, sizes, texts and what the view's component is bound to.

Layout units are those of the 640 x 1200 reference canvas; `at` is the anchored position (from the
anchor to the pivot, y up), `size` the size (with anchor "fill": what the rectangle grows by, so
negative to inset, or use `pad`).
"""

# ----------------------------------------------------------------------------- palette

PALETTE = {
    # backgrounds and panels: deep blue
    "screen": (0.06, 0.11, 0.28, 1),     # full-screen backgrounds (start, loading)
    "hall": (0.08, 0.15, 0.36, 1),       # the hall, a shade lighter
    "panel": (0.13, 0.22, 0.5, 1),       # dialog panels
    "toast": (0.05, 0.08, 0.2, 0.88),    # the toast strip
    "track": (0.02, 0.04, 0.12, 1),      # empty part of bars
    "row": (0.09, 0.16, 0.4, 1),         # rows of a list on a panel
    # meaning
    "gold": (1, 0.78, 0.2, 1),           # currency, logo
    "gold_badge": (1, 0.82, 0.25, 1),    # title badges
    "diamond": (0.35, 0.85, 1, 1),       # diamonds, spinners
    "confirm": (0.3, 0.78, 0.33, 1),     # confirm buttons
    "progress": (0.3, 0.85, 0.35, 1),    # filled part of bars
    "danger": (0.88, 0.3, 0.28, 1),      # close and danger buttons
    "neutral": (0.42, 0.5, 0.68, 1),     # cancel buttons
    "locked": (0.35, 0.36, 0.39, 1),     # an option that cannot be used yet (greyed)
    "locked_text": (0.7, 0.71, 0.74, 1), # the caption of a locked option
    # text
    "white": (1, 1, 1, 1),
    "soft": (0.8, 0.85, 1, 1),           # secondary text (version line)
    "outline": (0.04, 0.06, 0.15, 1),    # the dark outline of every text
    # veils
    "dim": (0, 0, 0, 0.6),               # behind dialogs
    "shade": (0, 0, 0, 0.45),            # behind the spinner
    "clear": (0, 0, 0, 0),               # invisible touch catchers
}

# Shared sprites.
FRAME = "Builds/message/img/RoundFrame"      # 9-sliced rounded rectangle, tinted by colour
SPINNER = "Builds/message/img/Spinner"

# Animator controllers of the open and close states.
ANIMS = {
    "dialog": "Builds/message/anim/Dialog",  # "Panel" scales in, the root fades (needs a CanvasGroup)
    "hall": "Builds/Hall/anim/HallFade",      # the root fades in and out
    "drawer": "Builds/Hall/anim/Drawer",      # "Panel" slides in from the left, the root fades
}

# ----------------------------------------------------------------------------- styles

# Text styles: font size and colour; every text is centred, outlined and ignores touches.
TEXT_STYLES = {
    "logo": {"font": 96, "color": "gold"},
    "title": {"font": 40, "color": "white"},     # in a title badge
    "body": {"font": 32, "color": "white"},      # dialog and toast text
    "caption": {"font": 34, "color": "white"},   # button captions
    "status": {"font": 30, "color": "white"},    # progress lines
    "small": {"font": 22, "color": "soft"},      # fine print
    "heading": {"font": 44, "color": "gold"},    # window headings
    "gold": {"font": 32, "color": "gold"},       # gold amounts
    "diamond": {"font": 32, "color": "diamond"}, # diamond amounts
}

OUTLINE_DISTANCE = (2, -2)

# Button styles: fill colour, caption style, default size and caption.
BUTTON_STYLES = {
    "confirm": {"color": "confirm", "size": (240, 88)},
    "cancel": {"color": "neutral", "size": (220, 88)},
    "danger": {"color": "danger", "size": (240, 88)},
    "close": {"color": "danger", "size": (76, 76), "text": "\u00d7", "font": 52},
    # Shown but not usable: grey, greyed caption, not interactable (and no state tint, so the grey
    # stays as it is).
    "locked": {"color": "locked", "size": (220, 88), "text_color": "locked_text", "interactable": False},
}

# Anchor names: (anchorMin, anchorMax).
ANCHORS = {
    "center": ((0.5, 0.5), (0.5, 0.5)),
    "top": ((0.5, 1), (0.5, 1)),
    "bottom": ((0.5, 0), (0.5, 0)),
    "left": ((0, 0.5), (0, 0.5)),
    "right": ((1, 0.5), (1, 0.5)),
    "top-left": ((0, 1), (0, 1)),
    "top-right": ((1, 1), (1, 1)),
    "bottom-left": ((0, 0), (0, 0)),
    "bottom-right": ((1, 0), (1, 0)),
    "fill": ((0, 0), (1, 1)),
    "fill-top": ((0, 1), (1, 1)),        # full width along the top edge
    "fill-bottom": ((0, 0), (1, 0)),
    # a fixed width over the full height: on a taller screen it grows at both ends, so what sits
    # between a top row and a bottom row takes the extra height
    "fill-column": ((0.5, 0), (0.5, 1)),
}

VIEW_LAYERS = ("Scene", "Base", "Popup", "Tip", "Net", "Loading", "Compel")


def color(c):
    """A palette name or an (r, g, b, a) tuple."""
    if isinstance(c, str):
        if c not in PALETTE:
            raise SystemExit("unknown palette colour: " + c)
        return list(PALETTE[c])
    if len(c) != 4:
        raise SystemExit("a colour needs four numbers: %r" % (c,))
    return list(c)


# ----------------------------------------------------------------------------- nodes

class Ref:
    """A reference to a node's object (component None) or to one of its components."""

    def __init__(self, node, component=None):
        self.node, self.component = node, component


class Comp:
    """A component with its serialized fields (values may hold Ref objects)."""

    def __init__(self, type_, **fields):
        self.type, self.fields = type_, fields


class Node:
    """One object of a view: a rectangle with components and children.

    `bind` names the field of the view's component that refers to this node: True for a field
    named like the node, "Field" for another name, "Field:Component" to pick the component
    ("Field:" for the object itself). Without a component the node's main one is used.
    """

    main = None  # the component a bind refers to by default; None = the object

    def __init__(self, name, at=(0, 0), size=None, anchor="center", pivot=(0.5, 0.5), pad=None,
                 rot=None, scale=None, active=True, tag=None, bind=None, comps=()):
        if anchor not in ANCHORS:
            raise SystemExit("%s: unknown anchor %r" % (name, anchor))
        if size is None:
            size = (0, 0) if anchor == "fill" else None
        if pad is not None:
            size = (-2 * pad[0], -2 * pad[1])
        self.name, self.at, self.size, self.anchor, self.pivot = name, at, size, anchor, pivot
        self.active, self.tag = active, tag
        self.rot, self.scale = rot, scale
        self.binds = []
        if bind:
            self.bind(bind)
        self.comps = list(comps)
        self.children = []

    def __getitem__(self, children):
        if not isinstance(children, tuple):
            children = (children,)
        for c in children:
            if not isinstance(c, Node):
                raise SystemExit("%s: a child must be a node, not %r" % (self.name, c))
        self.children.extend(children)
        return self

    def bind(self, binding, target=None):
        """Adds a bind of this node (or of `target`, a node inside it) to the view component."""
        target = target or self
        if binding is True:
            field, comp = target.name, target.main
        elif ":" in binding:
            field, comp = binding.split(":", 1)
            comp = comp or None
        else:
            field, comp = binding, target.main
        self.binds.append((field, Ref(target, comp)))

    def components(self):
        return self.comps


class Image(Node):
    """A picture or a plain colour. Decorative: ignores touches unless `raycast` is set."""

    main = "Image"

    def __init__(self, name, sprite=None, color="white", sliced=False, preserve=False, raycast=False, group=False,
                 **kw):
        super().__init__(name, **kw)
        self.sprite, self.color, self.sliced, self.preserve = sprite, color, sliced, preserve
        self.raycast, self.group = raycast, group

    def image_comp(self):
        f = {}
        if self.sprite:
            f["sprite"] = {"asset": self.sprite}
        if self.sliced:
            f["type"] = "Sliced"
        f["color"] = color(self.color)
        if self.preserve:
            f["preserveAspect"] = True
        f["raycastTarget"] = self.raycast
        return Comp("Image", **f)

    def components(self):
        comps = [Comp("CanvasGroup")] if self.group else []
        return comps + [self.image_comp()] + self.comps


class Panel(Image):
    """A dialog panel: the rounded frame in panel blue. Catches touches so they do not reach
    what lies behind it."""

    def __init__(self, name, color="panel", **kw):
        kw.setdefault("raycast", True)
        super().__init__(name, sprite=FRAME, sliced=True, color=color, **kw)


class Veil(Image):
    """A full-screen plain colour (a backdrop inside a view); blocks touches."""

    def __init__(self, name, color="dim", **kw):
        kw.setdefault("anchor", "fill")
        kw.setdefault("raycast", True)
        super().__init__(name, color=color, **kw)


class Label(Node):
    """A text in one of the text styles. `key` takes the text from the language table (Chinese
    column) and marks it with a UILocation; `text` gives a literal that is not translated
    (numbers, names, symbols). Centred, outlined, ignores touches."""

    main = "Text"

    def __init__(self, name, style="body", key=None, text="", font=None, color=None, align="MiddleCenter",
                 outline=True, **kw):
        if style not in TEXT_STYLES:
            raise SystemExit("%s: unknown text style %r" % (name, style))
        if key is not None and text:
            raise SystemExit("%s: give a language key or a literal text, not both" % name)
        super().__init__(name, **kw)
        st = TEXT_STYLES[style]
        self.key, self.text = key, text
        self.font = font or st["font"]
        self.color = color or st["color"]
        self.align, self.outline = align, outline

    def components(self):
        text = LANGUAGE.text(self.key, self.name) if self.key is not None else self.text
        comps = [Comp("Text", text=text, fontSize=self.font, alignment=self.align, color=color(self.color),
                      raycastTarget=False)]
        if self.outline:
            comps.append(Comp("Outline", effectColor=color("outline"), effectDistance=list(OUTLINE_DISTANCE)))
        if self.key is not None:
            comps.append(Comp("UILocation", key=self.key))
        return comps + self.comps


class Btn(Image):
    """A button in one of the button styles: the rounded frame tinted by the style, pressed
    through its own image, with a caption child named "Text" filling it. `label_bind` binds the
    caption's text to a field of the view component."""

    main = "Button"

    def __init__(self, name, style="confirm", key=None, text=None, font=None, label_bind=None, **kw):
        if style not in BUTTON_STYLES:
            raise SystemExit("%s: unknown button style %r" % (name, style))
        st = BUTTON_STYLES[style]
        kw.setdefault("size", st["size"])
        super().__init__(name, sprite=FRAME, sliced=True, color=st["color"], raycast=True, **kw)
        if text is None and key is None:
            text = st.get("text", "")
        self.interactable = st.get("interactable", True)
        caption = Label("Text", "caption", key=key, text=text or "", font=font or st.get("font"), anchor="fill",
                        color=st.get("text_color"))
        self[caption]
        if label_bind:
            self.bind(label_bind if ":" in label_bind else label_bind + ":Text", caption)

    def components(self):
        fields = {"targetGraphic": Ref(self, "Image")}
        if not self.interactable:
            fields.update(interactable=False, transition="None")
        return [self.image_comp(), Comp("Button", **fields)] + self.comps


class Badge(Image):
    """A gold title badge with a title text filling it."""

    def __init__(self, name, key=None, text="", **kw):
        super().__init__(name, sprite=FRAME, sliced=True, color="gold_badge", **kw)
        self[Label("Title", "title", key=key, text=text, anchor="fill")]


class Bar(Image):
    """A progress bar: a dark track with a green fill (a Slider from 0 to 1). It only shows the
    value the code writes: it takes no touch, so a finger on it neither moves the fill nor keeps
    the touch from what lies under it."""

    main = "Slider"

    def __init__(self, name, value=0, **kw):
        kw.setdefault("raycast", False)
        super().__init__(name, color="track", **kw)
        self.fill = Image("Fill", color="progress", anchor="fill")
        self[Node("Fill Area", anchor="fill")[self.fill]]
        self.value = value

    def components(self):
        return [self.image_comp(), Comp("Slider", fillRect=Ref(self.fill), minValue=0, maxValue=1, value=self.value,
                                        interactable=False, transition="None")] + self.comps


Group = Node  # a plain container


class Icon(Image):
    """A decorative sprite kept at its aspect ratio."""

    def __init__(self, name, sprite, **kw):
        kw.setdefault("preserve", True)
        super().__init__(name, sprite=sprite, **kw)


class Use(Node):
    """An instance of another template (a cell or a shared part made with `part`): it may be
    renamed, placed and deactivated, nothing more. A bind refers to the instance's object."""

    def __init__(self, name, template, **kw):
        # Only what is given overrides the template's own placement.
        self.given = {k for k in ("at", "size", "anchor", "pivot", "pad", "rot", "scale") if k in kw}
        kw.setdefault("size", (0, 0))
        super().__init__(name, **kw)
        self.template = template


class ToggleGroup(Node):
    """A group of toggles of which at most one is on (tabs); `allow_off` lets the last one go off."""

    main = "ToggleGroup"

    def __init__(self, name, allow_off=False, **kw):
        super().__init__(name, **kw)
        self.allow_off = allow_off

    def components(self):
        return [Comp("ToggleGroup", allowSwitchOff=self.allow_off)] + self.comps


class Toggle(Image):
    """A tab toggle, in `group` (a ToggleGroup node) when given: a frame tinted `color`, a highlight
    in `highlight` shown while it is on (the first child of its first child, named "Highlight"), a
    caption "Label" over both (`font` for another size than the caption style's) and a click sound
    (`PlaySound`, played by the view when it turns on; `sound=None` for none). `on` is its value at
    start."""

    main = "Toggle"

    def __init__(self, name, group=None, key=None, text="", on=False, color="neutral", highlight="gold_badge",
                 sound="sounds/UI/Button", font=None, **kw):
        kw.setdefault("raycast", True)
        super().__init__(name, sprite=FRAME, sliced=True, color=color, **kw)
        self.group, self.on, self.sound = group, on, sound
        self.highlight = Image("Highlight", sprite=FRAME, sliced=True, color=highlight, anchor="fill")
        self[Node("Background", anchor="fill")[self.highlight],
             Label("Label", "caption", key=key, text=text, font=font, anchor="fill")]

    def components(self):
        fields = {"targetGraphic": Ref(self, "Image"), "graphic": Ref(self.highlight, "Image")}
        if self.group is not None:
            fields["group"] = Ref(self.group, "ToggleGroup")
        fields["isOn"] = self.on
        comps = [self.image_comp(), Comp("Toggle", **fields)]
        if self.sound:
            comps.append(Comp("PlaySound", SoundPath=self.sound))
        return comps + self.comps


class LoopList(Node):
    """A looping vertical list (LoopVerticalScrollRect): only the rows in view exist, recycled as it
    scrolls, each told its index by the message "ScrollCellIndex". The list clips its rows and takes
    drags anywhere on it; they go in its "Content" child. `cell` is the row: the path of a template
    made with `part`, kept inactive beside the content as "Cell", or a node or Use placed elsewhere
    in the view (usually inactive; lists may share it). `spacing` between rows, `padding` (left,
    right, top, bottom) around them, `columns` per row; `elastic=False` clamps the ends; `group`
    adds a CanvasGroup (with `alpha`, and touches blocked only while shown)."""

    main = "LoopVerticalScrollRect"

    def __init__(self, name, cell, spacing=0, padding=(0, 0, 0, 0), columns=1, inertia=True, elastic=True,
                 group=False, alpha=1, **kw):
        super().__init__(name, **kw)
        self.content = Group("Content", anchor="fill-top", pivot=(0.5, 1), size=(0, 0))
        self[self.content]
        if isinstance(cell, str):
            cell = Use("Cell", cell, active=False)
            self[cell]
        self.cell = cell
        self.spacing, self.padding, self.columns, self.inertia = spacing, padding, columns, inertia
        self.elastic, self.group, self.alpha = elastic, group, alpha

    def components(self):
        comps = []
        if self.group:
            comps.append(Comp("CanvasGroup", alpha=self.alpha, blocksRaycasts=self.alpha > 0))
        comps += [Comp("Image", color=color("clear"), raycastTarget=True), Comp("RectMask2D"),
                  Comp("LoopVerticalScrollRect", content=Ref(self.content, "RectTransform"),
                       viewport=Ref(self, "RectTransform"), cellTemplate=Ref(self.cell), horizontal=False,
                       vertical=True, movementType="Elastic" if self.elastic else "Clamped", inertia=self.inertia,
                       constraintCount=self.columns, spacing=[0, self.spacing], padding=list(self.padding))]
        return comps + self.comps


class Window(Node):
    """The root of a view: fills its layer root, carries the view component (`bhvr`, a UIBehavior
    class) and the "WindowRoot" tag.

    bg        palette colour of a full-screen backdrop image, or None for no backdrop
    bg_blocks the backdrop takes touches (default), so nothing behind the view gets them
    bg_button the backdrop is also a button (bound with `bg_bind`, clicking with `bg_sound`): then
              it is the view's first child "Backdrop", behind the panel and not above it, so a tap
              on the panel (its texts and pictures) never goes up to it and only a tap outside
              the panel closes the view
    anim      open and close animation (a name of ANIMS) or None: then the view opens and closes
              at once and IsHaveCloseAnimation is false
    touch     False: the whole view lets touches through (a CanvasGroup that blocks no raycasts)
    top_player, role_info   the top resource bar's wishes (TopPlayerWinConfig)
    fields    further fields of the view component, as they are written in the template
    """

    def __init__(self, name, bhvr, layer, view_name=None, bg=None, bg_blocks=True, bg_button=False, bg_bind=None,
                 bg_sound=None, anim=None, touch=True, top_player=None, role_info=None, fields=None, tag="WindowRoot",
                 **kw):
        if layer not in VIEW_LAYERS:
            raise SystemExit("%s: unknown view layer %r" % (name, layer))
        if anim is not None and anim not in ANIMS:
            raise SystemExit("%s: unknown animation %r" % (name, anim))
        kw.setdefault("anchor", "fill")
        super().__init__(name, tag=tag, **kw)
        self.bhvr, self.layer, self.view_name = bhvr, layer, view_name or name
        self.bg, self.bg_blocks, self.bg_button = bg, bg_blocks, bg_button
        self.anim, self.touch = anim, touch
        self.top_player, self.role_info = top_player, role_info
        self.fields = dict(fields or {})
        if bg_sound and not bg_button:
            raise SystemExit("%s: a backdrop sound needs a backdrop button" % name)
        self.backdrop = None
        if bg is not None and bg_button:
            self.backdrop = Image("Backdrop", color=bg, anchor="fill", raycast=bg_blocks)
            self.backdrop.comps = [Comp("Button")] + ([Comp("ButtonSound", SoundPath=bg_sound)] if bg_sound else [])
            self.children.append(self.backdrop)
            if bg_bind:
                self.bind(bg_bind if ":" in bg_bind else bg_bind + ":Button", self.backdrop)
        elif bg_bind:
            self.bind(bg_bind if ":" in bg_bind else bg_bind + ":Image")

    def components(self):
        comps = []
        if self.bg is not None and self.backdrop is None:
            comps.append(Comp("Image", color=color(self.bg), raycastTarget=self.bg_blocks))
        if self.anim is not None or not self.touch:
            comps.append(Comp("CanvasGroup", **({} if self.touch else {"blocksRaycasts": False})))
        if self.anim is not None:
            comps.append(Comp("Animator", controller={"asset": ANIMS[self.anim]}))
        f = {"ViewName": self.view_name, "ViewLayer": self.layer}
        if self.anim is not None:
            f["Animator"] = Ref(self, "Animator")
            if self.touch:
                f["HideAniMouseDisable"] = Ref(self, "CanvasGroup")
        else:
            f["IsHaveCloseAnimation"] = False
        for field, ref in collect_binds(self):
            if field in f:
                raise SystemExit("%s: field %s is bound twice" % (self.name, field))
            f[field] = ref
        if self.top_player is not None or self.role_info is not None:
            f["TopPlayerWinConfig"] = {"IsActiveTopPlayer": bool(self.top_player),
                                       "IsActiveRoleInfo": bool(self.role_info)}
        f.update(self.fields)
        return comps + [Comp(self.bhvr, **f)] + self.comps


def collect_binds(root):
    out = []

    def walk(n):
        out.extend(n.binds)
        for c in n.children:
            walk(c)

    walk(root)
    return out


# ----------------------------------------------------------------------------- language

class Language:
    """The language table (resources/Config/CfgLanguage.json), read once by make_views.py."""

    def __init__(self):
        self.rows = None
        self.used = set()

    def load(self, path):
        import json
        with open(path, encoding="utf-8") as f:
            self.rows = json.load(f)["Dic"]

    def text(self, key, where):
        if self.rows is None:
            raise SystemExit("the language table is not loaded")
        row = self.rows.get(key)
        if row is None:
            raise SystemExit("%s: unknown language key %r: add it to tools/content/gen_tables.py and run that first"
                             % (where, key))
        self.used.add(key)
        return row["Chinese"]


LANGUAGE = Language()

# ----------------------------------------------------------------------------- registry

VIEWS = []  # (resource path, root node, source file)


def view(path, root):
    """Registers a view: `path` is the template's resource path (as the window loads it)."""
    import inspect
    if not isinstance(root, Window):
        raise SystemExit(path + ": the root of a view must be a Window")
    if any(p == path for p, _, _ in VIEWS):
        raise SystemExit(path + ": view defined twice")
    source = inspect.stack()[1].filename
    VIEWS.append((path, root, source))
    return root


def part(path, root):
    """Registers a template that is not a window (a list cell, a part used by several views)."""
    import inspect
    if not isinstance(root, Node):
        raise SystemExit(path + ": the root of a part must be a node")
    if any(p == path for p, _, _ in VIEWS):
        raise SystemExit(path + ": template defined twice")
    VIEWS.append((path, root, inspect.stack()[1].filename))
    return root


# ----------------------------------------------------------------------------- writing

def number(v):
    if isinstance(v, bool):
        return v
    if isinstance(v, float) and v.is_integer():
        return int(v)
    return v


def to_template(root):
    """The template (a JSON tree) of a view: ids in depth-first order from 1."""
    ids = {}

    def number_nodes(n):
        ids[id(n)] = len(ids) + 1
        for c in n.children:
            number_nodes(c)

    number_nodes(root)

    def value(v):
        if isinstance(v, Ref):
            if id(v.node) not in ids:
                raise SystemExit("a reference to %s, which is not in the view" % v.node.name)
            r = {"ref": ids[id(v.node)]}
            if v.component:
                r["component"] = v.component
            return r
        if isinstance(v, dict):
            return {k: value(x) for k, x in v.items()}
        if isinstance(v, (list, tuple)):
            return [value(x) for x in v]
        return number(v)

    def emit(n):
        if n.size is None:
            raise SystemExit("%s: needs a size" % n.name)
        amin, amax = ANCHORS[n.anchor]
        o = {"id": ids[id(n)], "name": n.name, "layer": "UI"}
        if n.tag:
            o["tag"] = n.tag
        if not n.active:
            o["active"] = False
        o["rectTransform"] = {"anchorMin": value(amin), "anchorMax": value(amax), "pivot": value(n.pivot),
                              "anchoredPosition": value(n.at), "sizeDelta": value(n.size)}
        if n.rot is not None:
            o["rectTransform"]["rotation"] = value([0, 0, n.rot] if isinstance(n.rot, (int, float)) else n.rot)
        if n.scale is not None:
            o["rectTransform"]["scale"] = value([n.scale, n.scale, 1] if isinstance(n.scale, (int, float))
                                                else n.scale)
        if isinstance(n, Use):
            rect = o.pop("rectTransform")
            keep = set()
            if "anchor" in n.given:
                keep |= {"anchorMin", "anchorMax"}
            keep |= {"pivot"} & n.given
            keep |= {"anchoredPosition"} if "at" in n.given else set()
            keep |= {"sizeDelta"} if n.given & {"size", "pad"} else set()
            keep |= {"rotation"} if "rot" in n.given else set()
            keep |= {"scale"} if "scale" in n.given else set()
            if keep:
                o["rectTransform"] = {k: v for k, v in rect.items() if k in keep}
            o["template"] = n.template
            if n.children or n.components():
                raise SystemExit("%s: an instance of a template takes no components or children" % n.name)
            return o
        comps = []
        for c in n.components():
            entry = {"type": c.type}
            if c.fields:
                entry["fields"] = value(c.fields)
            comps.append(entry)
        if comps:
            o["components"] = comps
        if n.children:
            names = [c.name for c in n.children]
            for name in names:
                if names.count(name) > 1:
                    raise SystemExit("%s: two children named %s" % (n.name, name))
            o["children"] = [emit(c) for c in n.children]
        return o

    return emit(root)