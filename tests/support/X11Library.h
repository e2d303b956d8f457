// The few calls of the X library the end-to-end tests use, looked up at run time (the library SDL
// itself runs on); ReadWindowFrame (XWindowFrame.h) reads a window's pixels back. Include it after
// the test framework: the X headers define macros (None, Status) that clash with its names.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>

struct cX11
{
    Display* (*OpenDisplay)(const char*) = nullptr;
    int (*CloseDisplay)(Display*) = nullptr;
    Window (*Root)(Display*) = nullptr;
    Status (*QueryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    Status (*FetchName)(Display*, Window, char**) = nullptr;
    int (*Free)(void*) = nullptr;
    Status (*GetWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    XImage* (*GetImage)(Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int) = nullptr;
    Atom (*InternAtom)(Display*, const char*, Bool) = nullptr;
    Status (*SendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*Sync)(Display*, Bool) = nullptr;
    Window (*CreateSimpleWindow)(Display*, Window, int, int, unsigned int, unsigned int, unsigned int, unsigned long,
        unsigned long) = nullptr;
    int (*MapWindow)(Display*, Window) = nullptr;
    int (*DestroyWindow)(Display*, Window) = nullptr;
    unsigned long (*White)(Display*, int) = nullptr;
    unsigned long (*Black)(Display*, int) = nullptr;
    XErrorHandler (*SetErrorHandler)(XErrorHandler) = nullptr;

    void* library = nullptr;

    bool Load()
    {
        library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        return library != nullptr && Find(OpenDisplay, "XOpenDisplay") && Find(CloseDisplay, "XCloseDisplay") &&
               Find(Root, "XDefaultRootWindow") && Find(QueryTree, "XQueryTree") &&
               Find(FetchName, "XFetchName") && Find(Free, "XFree") &&
               Find(GetWindowAttributes, "XGetWindowAttributes") && Find(GetImage, "XGetImage") &&
               Find(InternAtom, "XInternAtom") && Find(SendEvent, "XSendEvent") && Find(Sync, "XSync") &&
               Find(CreateSimpleWindow, "XCreateSimpleWindow") && Find(MapWindow, "XMapWindow") &&
               Find(DestroyWindow, "XDestroyWindow") && Find(White, "XWhitePixel") &&
               Find(Black, "XBlackPixel") && Find(SetErrorHandler, "XSetErrorHandler");
    }

    template <typename tFunction>
    bool Find(tFunction& function, const char* name)
    {
        function = reinterpret_cast<tFunction>(dlsym(library, name));
        return function != nullptr;
    }
};
