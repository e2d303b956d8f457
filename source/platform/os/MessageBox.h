// Message boxes for problems the user must see. The text always goes to standard error as
// "caption: text"; a box is shown in addition only where there is a display and the run is not
// headless (ZARN_HEADLESS=1), so tests and headless runs never wait for a click.
#pragma once

namespace platform
{

void ShowMessageBox(const char* caption, const char* text);

} // namespace platform
