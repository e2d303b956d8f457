// Someone told of every sound the game asks for, whether or not it can be heard: effects as the sound
// manager is asked to play them and music as the music channel is asked to stream it. Tests record
// the requests through it; a run without a listener pays nothing. Main thread only, like the sound
// manager.
#pragma once

#include "base/String.h"

class cSoundListener
{
public:
    virtual ~cSoundListener() = default;
    // cSoundManager::PlaySound was called.
    virtual void OnPlaySound(const cString& name, float volume, float speed) = 0;
    // cSoundChannel::PlayStream was called on the music channel.
    virtual void OnPlayStream(const cString& name, int mode, float time, int startOffset) = 0;
};
