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
