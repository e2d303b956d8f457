/*
 * Shows the text in a message box, then returns normally.
 */
#include "engine/core/FatalError.h"

#include "platform/os/MessageBox.h"

void FatalError(const char* text)
{
    platform::ShowMessageBox("Fatal Error!", text);
}
