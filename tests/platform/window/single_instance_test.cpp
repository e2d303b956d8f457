// The guard against a second start: the second start is told, and the first shows its window.
#include "platform/window/SingleInstance.h"

#include "platform/editorlink/LocalSocket.h"
#include "platform/os/Thread.h"
#include "platform/window/MessagePump.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

const char* const WindowClass = "ZarnEngineTest";

// A title of this test process alone, so parallel runs and a running game do not meet.
std::string UniqueTitle(const char* what)
{
    return std::string(what) + "-" + std::to_string(::getpid());
}

// The guard's name in the abstract namespace, for talking to it by hand.
std::string GuardName(const std::string& title)
{
    return "zarn-instance/" + std::to_string(::geteuid()) + "/" + WindowClass + "/" + title;
}

// Polls the guard for a while; true as soon as a show request arrived.
bool ShowRequestedWithin(platform::SingleInstance& guard, unsigned int milliseconds)
{
    for (unsigned int waited = 0; waited <= milliseconds; waited += 10)
    {
        if (guard.TakeShowRequest())
            return true;
        platform::Sleep(10);
    }
    return false;
}

void SendByHand(const std::string& name, const char* text)
{
    const int socket = platform::ConnectLocalSocket(name.c_str(), platform::SocketName::Abstract);
    ASSERT_GE(socket, 0);
    ::send(socket, text, std::strlen(text), MSG_NOSIGNAL);
    ::close(socket);
}

} // namespace

TEST(SingleInstanceTest, SecondStartIsToldAndTheFirstWindowComesToTheFront)
{
    ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("instance test", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
    ASSERT_NE(nullptr, window);
    const std::string title = UniqueTitle("first");
    {
        platform::SingleInstance first;
        ASSERT_TRUE(first.Claim(WindowClass, title.c_str()));
        platform::MessagePump pump;
        pump.AttachWindow(window);
        pump.SetSingleInstance(&first);

        platform::SingleInstance second;
        EXPECT_FALSE(second.Claim(WindowClass, title.c_str()));

        platform::Message message;
        for (int i = 0; i < 100 && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) == 0; ++i)
        {
            while (pump.Peek(&message))
            {
            }
            platform::Sleep(10);
        }
        EXPECT_NE(0u, SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN);
        pump.AttachWindow(nullptr);
    }
    // The name is free again once the first instance has ended.
    platform::SingleInstance later;
    EXPECT_TRUE(later.Claim(WindowClass, title.c_str()));
    SDL_DestroyWindow(window);
    SDL_Quit();
}

TEST(SingleInstanceTest, OnlyShowFromTheSameUserCounts)
{
    const std::string title = UniqueTitle("picky");
    platform::SingleInstance guard;
    ASSERT_TRUE(guard.Claim(WindowClass, title.c_str()));
    const std::string name = GuardName(title);

    SendByHand(name, "hello");
    SendByHand(name, "");
    SendByHand(name, "showshowshow");
    EXPECT_FALSE(ShowRequestedWithin(guard, 100));

    if (::geteuid() == 0)
    {
        // A process of another user asks: ignored.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            const int socket = platform::ConnectLocalSocket(name.c_str(), platform::SocketName::Abstract);
            if (socket < 0)
                ::_exit(3);
            ::send(socket, "show", 4, MSG_NOSIGNAL);
            ::close(socket);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_FALSE(ShowRequestedWithin(guard, 100));
    }

    SendByHand(name, "show");
    EXPECT_TRUE(ShowRequestedWithin(guard, 1000));
    EXPECT_FALSE(guard.TakeShowRequest());
}
