"""The icon of the reward fly effect: a coin or a gem that pops out where a reward came from and
flies to its counter in the top bar. The pool makes its copies from this template; the code shows
"gold" or "diamond" for the currency and "ps", the sparkle, on arrival."""
from viewkit import *

IMG = "Builds/profabs/img/"

part("Builds/profabs/Fly",
     Node("Fly", size=(64, 64), comps=[Comp("Canvas", renderMode="WorldSpace", sortingOrder=60)])[
         Icon("ps", IMG + "FlySpark", size=(96, 96), active=False),
         Icon("gold", IMG + "FlyGold", size=(56, 56)),
         Icon("diamond", IMG + "FlyDiamond", size=(56, 56), active=False),
     ])
