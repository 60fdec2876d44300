#pragma once

class LayerGame;

// The result panel. A stand-in that only remembers whether the level was won
// when it was made; the result issue replaces it.
class PanelFinish {
public:
    explicit PanelFinish(LayerGame* layer);

    LayerGame* layer_game = nullptr;  // not owned
    bool won = false;
};
