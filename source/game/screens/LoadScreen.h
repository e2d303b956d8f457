// The load screen: what the screen shows while a world loads on the job thread. It is a layer of its
// own (sort key 192, between the world's 128 and the interface's 5000) in which an ant walks in place
// on the colour of the loading fade, a blur material "GAME/Blur" fed with that layer's picture, and
// a full-screen rectangle of the interface layer that shows the blurred picture.
//
// The game makes one at start-up, before its world and menu, and deletes it at shut-down. The screen
// fades show it on reaching the loading state and hide it on reaching the game state. Showing and
// hiding switch the layer and the rectangle's body together, so a hidden load screen leaves the game
// in sight; the rectangle is a plain body of the interface layer (key 0, under every item and fader),
// not an interface item, so it never takes a click or a key. The load screen has no update of its
// own: the renderer steps its layer while it is enabled and the blur with every material.
//
// The layer and the ant are owned; the blur belongs to the resource manager and the rectangle's body
// to the interface layer once they are made. Main thread only.
#pragma once

class cAnimatedObject;
class cBody;
class cLayer;

class cLoadScreen
{
public:
    static constexpr int LayerSortKey = 192;
    // The colour of the loading fade, the layer's clear and fog colour.
    static constexpr unsigned LoadColor = 0xFF302000u;

    // The layer (hidden) in the renderer's list, the blur feeding on it, the rectangle in the
    // interface layer (hidden) and the walking ant in the layer.
    cLoadScreen();
    // The layer leaves the renderer and is deleted, then the ant.
    ~cLoadScreen();
    cLoadScreen(const cLoadScreen&) = delete;
    cLoadScreen& operator=(const cLoadScreen&) = delete;

    // Shows or hides the load screen: the flag, the layer and the rectangle's body.
    void Show(bool on);
    bool IsShown() const { return shown; }
    cLayer* GetLayer() const { return layer; }
    cAnimatedObject* GetAnt() const { return ant; }
    // The interface layer's body of the full-screen rectangle; null without an interface layer.
    cBody* GetPictureBody() const { return pictureBody; }

private:
    void MakeLayer();
    void MakeBlur();
    void MakePicture();
    void MakeAnt();

    cLayer* layer = nullptr;
    bool shown = false;
    cAnimatedObject* ant = nullptr;
    cBody* pictureBody = nullptr;
};
