// Linked into the sanitizer build only: shared libraries stay loaded until the process ends, so
// that the leak report at exit can still name the library each unfreed block came from (the OpenGL
// driver and the window system's libraries are unloaded before it otherwise, and their blocks show
// as "<unknown module>", which no suppression can match). Nothing else changes: unloading a library
// is only ever done at shut-down here.
extern "C" int dlclose(void*)
{
    return 0;
}
