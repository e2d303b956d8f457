// JPEG pictures, decoded through libjpeg from a file into packed RGB rows.
//
// The decoder's warnings appear in a box captioned "JPEG Error" and the picture is returned as the
// decoder made it (a file that ends before its picture does gives the rows the decoder filled in); its
// fatal errors appear in one captioned "JPEG Fatal Error", after which decoding stops and nothing is
// returned; the program goes on. A picture larger than a texture can be counts as failed too. Colour
// pictures and grey ones are decoded; the rows of a picture of any other colour space are left black.
#pragma once

#include "base/String.h"

// The picture of the JPEG file at path (relative to the working folder; either separator and any
// letter case) as R, G, B bytes, rows top first, each width x 3 bytes, and its size in width and
// height. Null, with the size 0 and the reason in the log or a box, when the file cannot be opened or
// decoded. The buffer comes from the memory manager; the caller releases it with MemFree.
unsigned char* JpegFileToRGB(int* width, int* height, cString path);
