// The GL system's choice of Mesa's GL threading: on by default, the user's own setting kept.
#include "platform/gfx/GlSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace platform {
namespace {

// An environment variable set or unset for the length of a test, then put back as it was.
class cScopedVariable {
public:
    cScopedVariable(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~cScopedVariable()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(GlSystemTest, SwitchesOnGlThreadingUnlessTheEnvironmentChoseForItself)
{
    struct cCase {
        const char* glThread;
        const char* galliumThread;
        const char* expected;
    };
    const cCase cases[] = {
        {nullptr, nullptr, "true"},
        {"false", nullptr, "false"},
        {"true", nullptr, "true"},
        // The driver's work kept on the calling thread, as for measuring our own work.
        {nullptr, "0", nullptr},
    };
    for (const cCase& c : cases) {
        cScopedVariable glThread("mesa_glthread", c.glThread);
        cScopedVariable galliumThread("GALLIUM_THREAD", c.galliumThread);
        // The switch is chosen whether or not video starts here.
        if (cGlSystem* system = cGlSystem::Create())
            system->Release();
        const char* chosen = std::getenv("mesa_glthread");
        SCOPED_TRACE(std::string("mesa_glthread ") + (c.glThread ? c.glThread : "unset") + ", GALLIUM_THREAD " +
                     (c.galliumThread ? c.galliumThread : "unset"));
        if (c.expected)
            EXPECT_STREQ(chosen, c.expected);
        else
            EXPECT_EQ(chosen, nullptr);
    }
}

}  // namespace
}  // namespace platform
