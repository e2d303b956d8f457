/*
 * Steps a scripted device loss through its states under one mutex. Start arms it, Check counts
 * down the device tests, and TakeResetResult hands out the listed results and is what brings the
 * state back to Working.
 */
#include "platform/gfx/GfxLossScript.h"

#include "platform/gfx/GfxTypes.h"

namespace platform {

void cGfxLossScript::Start(int lostChecks, const int32_t* resetResults, int resetResultCount)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state = eState::Lost;
    m_lostChecksLeft = lostChecks;
    // A null list gives an empty range whatever the count says.
    m_resetResults.assign(resetResults, resetResults + (resetResults ? resetResultCount : 0));
    m_nextResetResult = 0;
}

bool cGfxLossScript::IsLost() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state != eState::Working;
}

int32_t cGfxLossScript::Check()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state == eState::Lost) {
        // With lostChecks at 2, two calls answer DeviceLost and the third moves on to
        // DeviceNotReset.
        if (m_lostChecksLeft > 0) {
            --m_lostChecksLeft;
            return GfxResult::DeviceLost;
        }
        m_state = eState::NotReset;
    }
    return m_state == eState::NotReset ? GfxResult::DeviceNotReset : GfxResult::Ok;
}

int32_t cGfxLossScript::TakeResetResult()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state == eState::Working)
        return GfxResult::Ok;
    // A reset refused here uses up no listed result. With the countdown at 0 it goes ahead, even
    // if no Check has moved the state to NotReset yet.
    if (m_state == eState::Lost && m_lostChecksLeft > 0)
        return GfxResult::DeviceLost;
    const int32_t result =
        m_nextResetResult < m_resetResults.size() ? m_resetResults[m_nextResetResult++] : GfxResult::Ok;
    if (result == GfxResult::Ok)
        m_state = eState::Working;
    else if (result == GfxResult::DeviceLost)
        m_state = eState::Lost;  // lost again: the next device test reports DeviceNotReset once more
    else
        m_state = eState::NotReset;
    return result;
}

}  // namespace platform
