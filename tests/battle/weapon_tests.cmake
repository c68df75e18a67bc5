# The gun in the hand: weapon model, magazine display, aiming and overlays on small fixtures.
game_add_test(weapon_model_test LABEL battle
  SOURCES weapon/weapon_ModelTest.cpp weapon/weapon_MagazineTest.cpp
  LIBS game)
game_add_test(weapon_aim_test LABEL battle
  SOURCES weapon/weapon_AimTest.cpp
  LIBS game)
# The shipped guns, muzzle effects and their table columns.
game_add_test(weapon_content_test LABEL content
  SOURCES weapon/weapon_ContentTest.cpp
  LIBS game)
game_add_test(weapon_overlay_test LABEL battle
  SOURCES weapon/weapon_OverlayTest.cpp
  LIBS game)
# Pictures of guns in the hand with the crosshair (offscreen GL; skipped without it).
game_add_test(weapon_golden_test LABEL battle GL
  SOURCES weapon/weapon_GoldenTest.cpp
  LIBS game)
# A scripted player with the real gun on the shipped world.
game_add_test(weapon_battle_test LABEL battle
  SOURCES weapon/weapon_BattleTest.cpp
  LIBS game)
