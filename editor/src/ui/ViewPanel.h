// The panel the game's frames appear in. It is a native window of its own, so that the game can
// place its window inside it; the editor draws nothing there itself. The game's window is kept in
// the editor's save-set, so that if the editor ends first the window goes back to the desktop
// instead of being destroyed under the running game.
#pragma once

#include <QImage>
#include <QWidget>

class ViewPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ViewPanel(QWidget* parent = nullptr);

    // The X11 id of the panel's window, made now when it does not exist yet.
    quint64 nativeId();
    // What the panel shows now, the game's window in it included; null when it cannot be read.
    QImage grabView();
    // Puts the windows the game has placed in the panel into the editor's save-set.
    void keepGameWindows();

    QSize sizeHint() const override { return QSize(800, 600); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
