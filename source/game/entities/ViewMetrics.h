// The screen that the game's view maths works with: its size in pixels and the interface width (an
// interface 1200 units high is 1200 x width / height units wide, truncated). The mouse ray and the
// camera steering divide by these numbers, so a missing screen, or one of width or height 0 (a
// headless or odd set-up), is reported as a nominal screen of 1024 x 768 pixels, 1600 units wide,
// instead of being divided by.
#pragma once

struct cViewMetrics
{
    static constexpr int NominalWidth = 1024;
    static constexpr int NominalHeight = 768;
    static constexpr int NominalGuiWidth = 1600;

    int width = NominalWidth;
    int height = NominalHeight;
    int guiWidth = NominalGuiWidth;

    // The renderer's screen, or the nominal one when it has no usable size.
    static cViewMetrics Current();
    // The given numbers, or the nominal screen when any of them is not positive.
    static cViewMetrics Of(int width, int height, int guiWidth);
};
