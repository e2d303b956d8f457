// Test entry point shared by every test program: message boxes never block (headless), and console
// lines are not mirrored unless a developer asks for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>

namespace
{

// SDL unloads the GL libraries when a window closes. Memory those libraries keep for themselves would
// then show up in the leak checker's report at exit with no library left to name it; keeping them
// loaded leaves such memory reachable, so the report shows only our own leaks.
// Only the sanitizer build checks leaks; elsewhere the libraries load as the program needs them.
void KeepGlLibrariesLoaded()
{
#if defined(__SANITIZE_ADDRESS__)
    const char* libraries[] = {"libEGL.so.1", "libEGL_mesa.so.0", "libGL.so.1", "libGLX_mesa.so.0",
                               "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};
    for (const char* library : libraries)
        dlopen(library, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
#endif
}

} // namespace

int main(int argc, char** argv)
{
    setenv("ZARN_HEADLESS", "1", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    KeepGlLibrariesLoaded();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
