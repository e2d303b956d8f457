/*
 * Wraps one native X11 window and speaks to Xlib over Qt's own connection, so the window id from
 * Qt is valid there. Without an X11 connection keepGameWindows does nothing.
 */
#include "ui/ViewPanel.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <X11/Xlib.h>

namespace
{

Display* X11Display()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

} // namespace

ViewPanel::ViewPanel(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NativeWindow);
    // Otherwise the native attribute would make the parent widgets native too.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    // Holds because paintEvent fills the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 240);
    setFocusPolicy(Qt::NoFocus);
}

quint64 ViewPanel::nativeId()
{
    return static_cast<quint64>(winId());
}

QImage ViewPanel::grabView()
{
    QScreen* screen = windowHandle() != nullptr ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return QImage();
    return screen->grabWindow(winId()).toImage();
}

void ViewPanel::keepGameWindows()
{
    Display* display = X11Display();
    if (display == nullptr)
        return;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, static_cast<::Window>(winId()), &root, &parent, &children, &count) == 0)
        return;
    // XQueryTree lists direct children at this moment, so a window placed later needs another
    // call.
    for (unsigned int i = 0; i < count; ++i)
        XAddToSaveSet(display, children[i]);
    if (children != nullptr)
        XFree(children);
    // Xlib buffers requests; unflushed ones would be lost if the editor died first.
    XFlush(display);
}

void ViewPanel::paintEvent(QPaintEvent*)
{
    // Until the game's window covers it, the panel is plain black.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}
