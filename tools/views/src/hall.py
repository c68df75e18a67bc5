"""The hall."""
from viewkit import *

view("Builds/Hall/HallPanel",
     Window("HallPanel", "HallBhvr", "Base", view_name="Hall", bg="hall", bg_blocks=False, bg_bind="Background",
            top_player=True, role_info=True)[
         Label("Title", "logo", text="LUMO", font=72, anchor="top", at=(0, -160), size=(560, 90), bind=True),
     ])
