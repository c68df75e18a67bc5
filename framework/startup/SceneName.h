#pragma once

/// Names of the game's scenes.
class SceneName {
public:
    static constexpr const char* InitScene = "InitScene";
    static constexpr const char* LoadingScene = "LoadingScene";
    static constexpr const char* HallScene = "HallScene";  // no operation loads it
    static constexpr const char* GameScene = "game_scene";
};
