// Reads a window's frame back from the X server with Xlib.
#include "support/XWindowFrame.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// A window may go away between the search and the read: its errors must not end the test.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

// The shift that brings the lowest bit of the mask to bit 0.
int MaskShift(unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}
} // namespace

cWindowFrame ReadWindowFrame(const std::string& windowId)
{
    cWindowFrame frame;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return frame;
    XSetErrorHandler(&IgnoreError);
    const Window window = static_cast<Window>(std::stoul(windowId));
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    int x = 0;
    int y = 0;
    Window child = 0;
    XImage* image = nullptr;
    // A window drawn with OpenGL keeps its pixels on the screen, not in the window's own storage:
    // read the screen where the window lies.
    if (XGetWindowAttributes(display, window, &attributes) != 0 &&
        XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child) != 0)
        image = XGetImage(display, root, x, y, static_cast<unsigned>(attributes.width),
                          static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image != nullptr)
    {
        frame.width = attributes.width;
        frame.height = attributes.height;
        frame.rgba.resize(static_cast<std::size_t>(frame.width) * frame.height * 4);
        const int shifts[3] = {MaskShift(image->red_mask), MaskShift(image->green_mask),
                               MaskShift(image->blue_mask)};
        const unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
        unsigned char* out = frame.rgba.data();
        // The usual 32-bit layout is copied row by row; any other goes pixel by pixel.
        const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && masks[0] == 0xFF0000u &&
                            masks[1] == 0x00FF00u && masks[2] == 0x0000FFu;
        for (int row = 0; row < frame.height; ++row)
        {
            const unsigned char* in = reinterpret_cast<const unsigned char*>(image->data) +
                                      static_cast<std::size_t>(row) * image->bytes_per_line;
            for (int column = 0; column < frame.width; ++column, out += 4, in += 4)
            {
                if (direct)
                {
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                }
                else
                {
                    const unsigned long pixel = XGetPixel(image, column, row);
                    for (int c = 0; c < 3; ++c)
                        out[c] = static_cast<unsigned char>((pixel & masks[c]) >> shifts[c]);
                }
                out[3] = 255;
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return frame;
}
