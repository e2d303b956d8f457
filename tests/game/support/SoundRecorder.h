// The sounds a test's game asked for, in order: every effect handed to the sound manager (name,
// volume, speed) and every stream handed to the music channel (name, mode, time, start), whether or
// not anything could be heard.
#pragma once

#include "engine/core/SoundListener.h"

#include <string>
#include <vector>

struct cPlayedSound
{
    std::string name;
    float volume = 0.0f;
    float speed = 0.0f;
};

struct cPlayedStream
{
    std::string name;
    int mode = 0;
    float time = 0.0f;
    int start = 0;
};

class cSoundRecorder : public cSoundListener
{
public:
    void OnPlaySound(const cString& name, float volume, float speed) override
    {
        sounds.push_back({static_cast<const char*>(name), volume, speed});
    }
    void OnPlayStream(const cString& name, int mode, float time, int startOffset) override
    {
        streams.push_back({static_cast<const char*>(name), mode, time, startOffset});
    }

    // The names of the effects asked for, in order.
    std::vector<std::string> SoundNames() const
    {
        std::vector<std::string> names;
        for (const cPlayedSound& sound : sounds)
            names.push_back(sound.name);
        return names;
    }
    void Clear()
    {
        sounds.clear();
        streams.clear();
    }

    std::vector<cPlayedSound> sounds;
    std::vector<cPlayedStream> streams;
};
