// A problem the user must see: a box captioned "Fatal Error!" with the text. The program goes on.
#pragma once

void FatalError(const char* text);
