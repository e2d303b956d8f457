// The recording back end for the test files of this folder: a recording system and one device of it,
// windowed with a depth buffer and presenting at once.
#pragma once

#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/RecordingSystem.h"

#include <gtest/gtest.h>

namespace platform {
namespace recordingtest {

inline cGfxPresentParams WindowedParams()
{
    cGfxPresentParams params;
    params.windowed = true;
    params.hasDepthBuffer = true;
    params.depthFormat = PixelFormat::D24X8;
    params.presentationInterval = PresentInterval::Immediate;
    return params;
}

// Makes the device with the behaviour flags the test file names.
class cRecordingDeviceFixture : public testing::Test {
protected:
    explicit cRecordingDeviceFixture(uint32_t behaviour) : m_behaviour(behaviour) {}

    void SetUp() override
    {
        m_system = new cRecordingSystem();
        cGfxPresentParams params = WindowedParams();
        cGfxDevice* device = nullptr;
        ASSERT_EQ(m_system->CreateDevice(nullptr, m_behaviour, &params, &device), GfxResult::Ok);
        m_device = static_cast<cRecordingDevice*>(device);
    }

    void TearDown() override
    {
        if (m_device)
            m_device->Release();
        m_system->Release();
    }

    const uint32_t m_behaviour;
    cRecordingSystem* m_system = nullptr;
    cRecordingDevice* m_device = nullptr;
};

}  // namespace recordingtest
}  // namespace platform
