// The program "moltara". Until the application object and its entry point exist, it only says so.
#include <cstdio>

int main()
{
    std::printf("Moltara is built, but the game does not start yet: the application object is still to come.\n");
    return 0;
}
