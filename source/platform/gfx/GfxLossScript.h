// The loss state of a device. Nothing on this machine takes a device away, so a loss happens only when a
// test starts one: the device then answers DeviceLost to `lostChecks` device tests, and DeviceNotReset
// after that until a reset succeeds. Resets take their results from the given list in order (Ok once it
// runs out); a reset tried while the device is still lost fails with DeviceLost.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

class cGfxLossScript {
public:
    void Start(int lostChecks, const int32_t* resetResults, int resetResultCount);
    bool IsLost() const;
    // The answer of the device test.
    int32_t Check();
    // The result a reset gets; Ok means the device is back.
    int32_t TakeResetResult();

private:
    enum class eState { Working, Lost, NotReset };

    mutable std::mutex m_mutex;
    eState m_state = eState::Working;
    int m_lostChecksLeft = 0;
    std::vector<int32_t> m_resetResults;
    size_t m_nextResetResult = 0;
};

}  // namespace platform
