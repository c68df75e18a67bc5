#pragma once

/// Layer of a view; also the index of its layer root under the GUI camera.
enum class ViewLayer : int {
    Scene = 0,
    Base = 1,
    Popup = 2,
    Tip = 3,
    Net = 4,
    Loading = 5,
    Compel = 6,
    LayerTotal = 7,  // the count, not a layer
};
