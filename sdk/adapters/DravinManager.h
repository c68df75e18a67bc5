#pragma once

/// Placeholder publisher SDK adapter: start-up and the enter-game trigger are empty.
class DravinManager {
public:
    static void Init() {}
    static void TriggerEnterGame() {}
};
