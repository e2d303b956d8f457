// The load screen: the picture shown while a world loads. It is a layer of its own (sort key 192,
// between the world and the interface) that the screen fades show and hide. This build has only the
// layer and its visibility; the picture it draws comes with the game's screens.
#pragma once

class cLayer;

class cLoadScreen
{
public:
    static constexpr int LayerSortKey = 192;

    // The layer, hidden, in the renderer's list (when there is a renderer).
    cLoadScreen();
    // The layer leaves the renderer and is deleted.
    ~cLoadScreen();
    cLoadScreen(const cLoadScreen&) = delete;
    cLoadScreen& operator=(const cLoadScreen&) = delete;

    // Shows or hides the load screen: the flag and the layer's visibility.
    void Show(bool on);
    bool IsShown() const { return shown; }
    cLayer* GetLayer() const { return layer; }

private:
    cLayer* layer = nullptr;
    bool shown = false;
};
