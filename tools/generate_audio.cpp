// generate_audio <Data folder>: synthesises the sample audio of the game from code and writes it as
// Ogg Vorbis into <Data folder>/Audio: the music ("music/...", stereo) and the effects ("sfx/...",
// mono), all at 44,100 frames per second. The output depends on nothing but this file, so every build
// makes the same sounds. Each file carries the generator's version in its comments; a file that
// already carries it is left alone, so a build encodes only what changed.
#include "OggVorbisEncoder.h"

#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
// Change this whenever a sound or the encoding changes, so existing files are made again.
const char* const kGeneratorTag = "zarn generate_audio 1";

using Samples = std::vector<float>;  // channels interleaved, -1 to 1

// A small deterministic noise source (xorshift), seeded per sound.
class Noise
{
public:
    explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
    float Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t state;
};

// One-pole low-pass filter.
class LowPass
{
public:
    explicit LowPass(double cutoff) : factor(1.0 - std::exp(-2.0 * kPi * cutoff / kRate)) {}
    double operator()(double x) { return value += factor * (x - value); }

private:
    double factor;
    double value = 0.0;
};

int FramesOf(double seconds)
{
    return int(seconds * kRate + 0.5);
}

double MidiToHz(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Rises over `attack` seconds, then decays by e every `decay` seconds.
double Pluck(double t, double attack, double decay)
{
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

// Rises over `attack`, holds, and falls to 0 over the last `release` seconds of `length`.
double Swell(double t, double length, double attack, double release)
{
    double level = t < attack ? t / attack : 1.0;
    if (t > length - release)
        level *= (length - t) / release;
    return level < 0.0 ? 0.0 : level;
}

enum class Wave
{
    Sine,
    Soft,      // sine with a little of the odd harmonics: a mellow reed
    Triangle,
    Buzz,      // bright odd harmonics
    Bell,      // inharmonic partials
};

double WaveValue(Wave wave, double phase)
{
    switch (wave)
    {
    case Wave::Sine:
        return std::sin(phase);
    case Wave::Soft:
        return std::sin(phase) + 0.25 * std::sin(3 * phase) + 0.1 * std::sin(5 * phase);
    case Wave::Triangle:
        return std::sin(phase) - std::sin(3 * phase) / 9 + std::sin(5 * phase) / 25;
    case Wave::Buzz:
        return std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5 + std::sin(7 * phase) / 7;
    case Wave::Bell:
        return std::sin(phase) + 0.6 * std::sin(2.76 * phase) + 0.4 * std::sin(5.40 * phase) +
               0.25 * std::sin(8.93 * phase);
    }
    return 0.0;
}

// A tone from `start` for `length` seconds whose pitch glides exponentially from `from` to `to`
// Hz, shaped by `envelope` (time into the tone → level).
struct Tone
{
    double start, length, from, to, amplitude;
    Wave wave;
    std::function<double(double)> envelope;
    double vibrato = 0.0;  // depth as a frequency ratio, at 6 Hz
};

// Adds the tone into a mono signal, or into a stereo one at `pan` (-1 left to 1 right). Frames
// past the end wrap to the start when `wrap` is set, so a looping piece joins without a seam.
void AddTone(Samples& out, int channels, const Tone& tone, double pan = 0.0, bool wrap = false)
{
    const int frameCount = int(out.size()) / channels;
    const int first = FramesOf(tone.start);
    const int length = FramesOf(tone.length);
    const double leftGain = channels == 2 ? std::sqrt((1.0 - pan) / 2.0) * std::sqrt(2.0) : 1.0;
    const double rightGain = channels == 2 ? std::sqrt((1.0 + pan) / 2.0) * std::sqrt(2.0) : 1.0;
    double phase = 0.0;
    for (int i = 0; i < length; ++i)
    {
        int frame = first + i;
        if (frame >= frameCount)
        {
            if (!wrap)
                break;
            frame %= frameCount;
        }
        const double t = double(i) / kRate;
        const double value = tone.amplitude * tone.envelope(t) * WaveValue(tone.wave, phase);
        double frequency = tone.from * std::pow(tone.to / tone.from, t / tone.length);
        frequency *= 1.0 + tone.vibrato * std::sin(2.0 * kPi * 6.0 * t);
        phase += 2.0 * kPi * frequency / kRate;
        if (channels == 1)
        {
            out[frame] += float(value);
        }
        else
        {
            out[2 * frame] += float(value * leftGain);
            out[2 * frame + 1] += float(value * rightGain);
        }
    }
}

// Adds band-limited noise (between two one-pole cut-offs) shaped by `envelope`.
void AddNoise(Samples& out, double start, double length, double amplitude, double lowCut, double highCut,
              uint32_t seed, const std::function<double(double)>& envelope)
{
    Noise noise(seed);
    LowPass upper(highCut);
    LowPass lower(lowCut);
    const int first = FramesOf(start);
    const int frames = FramesOf(length);
    for (int i = 0; i < frames && first + i < int(out.size()); ++i)
    {
        const double smooth = upper(noise.Next());
        const double band = smooth - lower(smooth);
        out[first + i] += float(amplitude * envelope(double(i) / kRate) * band);
    }
}

// Scales the signal so that its loudest sample is `peak`.
void Normalise(Samples& samples, double peak)
{
    float loudest = 0.0f;
    for (float s : samples)
        loudest = std::fmax(loudest, std::fabs(s));
    if (loudest > 0.0f)
    {
        for (float& s : samples)
            s = float(s * peak / loudest);
    }
}

// ---- Effects (mono) ----

Samples Click(double frequency, double seconds, double decay, uint32_t seed)
{
    Samples s(FramesOf(seconds), 0.0f);
    AddTone(s, 1, {0, seconds, frequency, frequency * 0.8, 1.0, Wave::Sine,
                   [=](double t) { return Pluck(t, 0.001, decay); }});
    AddNoise(s, 0, 0.01, 0.6, 2000, 9000, seed, [](double t) { return Pluck(t, 0.0005, 0.002); });
    return s;
}

Samples Blip(double from, double to, double seconds)
{
    Samples s(FramesOf(seconds), 0.0f);
    AddTone(s, 1, {0, seconds, from, to, 1.0, Wave::Sine,
                   [=](double t) { return Swell(t, seconds, 0.004, seconds * 0.6); }});
    return s;
}

Samples Wrong()
{
    Samples s(FramesOf(0.34), 0.0f);
    AddTone(s, 1, {0.0, 0.14, 220, 215, 1.0, Wave::Buzz, [](double t) { return Swell(t, 0.14, 0.005, 0.03); }});
    AddTone(s, 1, {0.17, 0.17, 185, 175, 1.0, Wave::Buzz, [](double t) { return Swell(t, 0.17, 0.005, 0.06); }});
    return s;
}

Samples BugStart()
{
    Samples s(FramesOf(0.38), 0.0f);
    AddTone(s, 1, {0, 0.38, 300, 1200, 1.0, Wave::Soft, [](double t) { return Swell(t, 0.38, 0.02, 0.15); }, 0.04});
    // Wings: a fast amplitude flutter of a buzz.
    AddTone(s, 1, {0, 0.38, 180, 240, 0.35, Wave::Buzz,
                   [](double t) { return Swell(t, 0.38, 0.01, 0.2) * (0.5 + 0.5 * std::sin(2 * kPi * 60 * t)); }});
    return s;
}

Samples Burn(double seconds, uint32_t seed)
{
    Samples s(FramesOf(seconds), 0.0f);
    AddNoise(s, 0, seconds, 1.0, 80, 900, seed, [=](double t) { return Swell(t, seconds, 0.3, 0.8); });
    // Crackles: short bright bursts at pseudo-random moments.
    Noise timing(seed * 7 + 3);
    for (double t = 0.05; t < seconds - 0.2; t += 0.04 + 0.08 * (timing.Next() + 1.0))
    {
        const double level = 0.5 + 0.4 * timing.Next();
        AddNoise(s, t, 0.03, level, 1500, 8000, uint32_t(t * 1000) + seed,
                 [](double u) { return Pluck(u, 0.0005, 0.006); });
    }
    return s;
}

// A soft field of wind and far birds that loops without a seam: the tail is faded over the start.
Samples Ambient()
{
    const double seconds = 4.0;
    const double overlap = 0.5;
    Samples s(FramesOf(seconds + overlap), 0.0f);
    AddNoise(s, 0, seconds + overlap, 1.0, 60, 500, 11,
             [](double t) { return 0.6 + 0.4 * std::sin(2 * kPi * t / 4.5); });
    const double chirps[][2] = {{0.4, 2800}, {0.55, 3100}, {1.9, 2500}, {2.05, 2700}, {2.2, 2600}, {3.3, 3300}};
    for (const auto& chirp : chirps)
        AddTone(s, 1, {chirp[0], 0.09, chirp[1], chirp[1] * 1.25, 0.25, Wave::Sine,
                       [](double t) { return Swell(t, 0.09, 0.01, 0.05); }});
    const int frames = FramesOf(seconds);
    const int fade = FramesOf(overlap);
    for (int i = 0; i < fade; ++i)
    {
        const float w = float(i) / fade;
        s[i] = s[i] * w + s[frames + i] * (1.0f - w);
    }
    s.resize(frames);
    return s;
}

Samples Zap()
{
    Samples s(FramesOf(0.3), 0.0f);
    AddTone(s, 1, {0, 0.25, 2000, 300, 1.0, Wave::Buzz, [](double t) { return Pluck(t, 0.002, 0.07); }});
    AddNoise(s, 0.0, 0.3, 0.8, 200, 3000, 21, [](double t) { return Pluck(t, 0.001, 0.05); });
    return s;
}

Samples Whoosh()
{
    Samples s(FramesOf(0.35), 0.0f);
    AddNoise(s, 0, 0.35, 1.0, 400, 2500, 23, [](double t) { return std::sin(kPi * t / 0.35); });
    return s;
}

Samples Alarm(double low, double high, int beeps, double beep)
{
    Samples s(FramesOf(beeps * beep), 0.0f);
    for (int i = 0; i < beeps; ++i)
    {
        const double f = i % 2 ? low : high;
        AddTone(s, 1, {i * beep, beep, f, f, 1.0, Wave::Triangle,
                       [=](double t) { return Swell(t, beep, 0.01, 0.03); }});
    }
    return s;
}

Samples Siren()
{
    Samples s(FramesOf(1.2), 0.0f);
    AddTone(s, 1, {0.0, 0.6, 500, 900, 1.0, Wave::Soft, [](double t) { return Swell(t, 0.6, 0.02, 0.05); }});
    AddTone(s, 1, {0.6, 0.6, 500, 900, 1.0, Wave::Soft, [](double t) { return Swell(t, 0.6, 0.02, 0.2); }});
    return s;
}

Samples Explosion(double seconds, double thump, double highCut, uint32_t seed)
{
    Samples s(FramesOf(seconds), 0.0f);
    AddNoise(s, 0, seconds, 1.0, 20, highCut, seed,
             [=](double t) { return Pluck(t, 0.003, seconds / 5) * Swell(t, seconds, 0.001, 0.2); });
    AddTone(s, 1, {0, seconds, thump, thump * 0.5, 0.7, Wave::Sine,
                   [=](double t) { return Pluck(t, 0.002, seconds / 6); }});
    return s;
}

Samples Ticks()
{
    Samples s(FramesOf(1.25), 0.0f);
    for (int i = 0; i < 4; ++i)
    {
        const double f = i == 3 ? 1500 : 1000;
        AddTone(s, 1, {i * 0.3, 0.25, f, f, 1.0, Wave::Triangle,
                       [](double t) { return Pluck(t, 0.002, 0.05); }});
    }
    return s;
}

// Notes as (start in seconds, MIDI note), each a bell-like pluck of `decay` seconds.
Samples Arpeggio(const std::vector<std::pair<double, int>>& notes, double seconds, double decay, Wave wave)
{
    Samples s(FramesOf(seconds), 0.0f);
    for (const auto& note : notes)
    {
        const double f = MidiToHz(note.second);
        const double length = seconds - note.first;
        AddTone(s, 1, {note.first, length, f, f, 1.0, wave,
                       [=](double t) { return Pluck(t, 0.005, decay) * Swell(t, length, 0.0, 0.05); }});
    }
    return s;
}

Samples Chime(double frequency, double seconds, double decay)
{
    Samples s(FramesOf(seconds), 0.0f);
    AddTone(s, 1, {0, seconds, frequency, frequency, 1.0, Wave::Bell,
                   [=](double t) { return Pluck(t, 0.002, decay) * Swell(t, seconds, 0.0, 0.05); }});
    return s;
}

// ---- Music (stereo) ----

// A looping piece: chords of a bar each, a bass on beats one and three, an arpeggio of eighth
// notes, pads and a melody of (beat, length in beats, MIDI note), rendered into a ring so that the
// notes that ring past the end are heard at the start of the next turn.
struct Piece
{
    double beatsPerMinute;
    std::vector<std::vector<int>> chords;  // MIDI notes of each bar's chord, root first
    std::vector<std::vector<double>> melody;
};

Samples Render(const Piece& piece)
{
    const double beat = 60.0 / piece.beatsPerMinute;
    const int bars = int(piece.chords.size());
    Samples s(2 * FramesOf(bars * 4 * beat), 0.0f);
    for (int bar = 0; bar < bars; ++bar)
    {
        const std::vector<int>& chord = piece.chords[bar];
        const double barStart = bar * 4 * beat;
        for (int b = 0; b < 4; b += 2)
        {
            const double f = MidiToHz(chord[0] - 24);
            AddTone(s, 2, {barStart + b * beat, 2 * beat, f, f, 0.5, Wave::Triangle,
                           [=](double t) { return Pluck(t, 0.01, 0.5) * Swell(t, 2 * beat, 0.0, 0.05); }},
                    0.0, true);
        }
        for (int step = 0; step < 8; ++step)
        {
            const double f = MidiToHz(chord[step % chord.size()] + (step >= 4 ? 12 : 0));
            AddTone(s, 2, {barStart + step * beat / 2, beat, f, f, 0.12, Wave::Sine,
                           [](double t) { return Pluck(t, 0.005, 0.18); }},
                    -0.5, true);
        }
        for (size_t n = 0; n < chord.size(); ++n)
        {
            const double f = MidiToHz(chord[n]);
            AddTone(s, 2, {barStart, 4 * beat + 0.3, f * 0.998, f * 0.998, 0.08, Wave::Sine,
                           [=](double t) { return Swell(t, 4 * beat + 0.3, 0.4, 0.6); }},
                    0.3 - 0.2 * n, true);
        }
    }
    for (const std::vector<double>& note : piece.melody)
    {
        const double f = MidiToHz(int(note[2]));
        const double length = note[1] * beat;
        AddTone(s, 2, {note[0] * beat, length, f, f, 0.3, Wave::Soft,
                       [=](double t) { return Pluck(t, 0.02, 0.8) * Swell(t, length, 0.0, 0.08); }, 0.004},
                0.25, true);
    }
    return s;
}

Samples TitleMusic()
{
    const std::vector<int> C = {60, 64, 67}, G = {55, 59, 62}, Am = {57, 60, 64}, F = {53, 57, 60};
    Piece piece{96, {C, G, Am, F, C, G, F, C}, {}};
    piece.melody = {
        {0, 1, 76},  {1, 1, 74},  {2, 2, 72},  {4, 1, 74},  {5, 1, 71},  {6, 2, 67},  {8, 1, 72},  {9, 1, 74},
        {10, 2, 76}, {12, 1, 77}, {13, 1, 76}, {14, 2, 72}, {16, 1, 79}, {17, 1, 76}, {18, 2, 72}, {20, 1, 74},
        {21, 1, 76}, {22, 2, 74}, {24, 1, 72}, {25, 1, 69}, {26, 2, 72}, {28, 3, 72},
    };
    return Render(piece);
}

Samples MissionMusic()
{
    const std::vector<int> Am = {57, 60, 64}, F = {53, 57, 60}, C = {60, 64, 67}, G = {55, 59, 62}, Em = {52, 55, 59};
    Piece piece{112, {Am, F, C, G, Am, F, Em, Am, Am, F, C, G}, {}};
    piece.melody = {
        {0, 1.5, 69},  {1.5, 0.5, 71}, {2, 2, 72},   {4, 1, 72},   {5, 1, 69},   {6, 2, 65},   {8, 1.5, 67},
        {9.5, 0.5, 69}, {10, 2, 72},   {12, 2, 74},  {14, 2, 71},  {16, 1, 76},  {17, 1, 74},  {18, 2, 72},
        {20, 2, 69},   {22, 2, 72},   {24, 2, 71},  {26, 2, 67},  {28, 4, 69},  {32, 1, 76},  {33, 1, 77},
        {34, 2, 76},   {36, 2, 72},   {38, 2, 69},  {40, 2, 72},  {42, 2, 76},  {44, 2, 74},  {46, 2, 71},
    };
    return Render(piece);
}

// ---- Files ----

uint32_t SerialOf(const std::string& name)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    return hash;
}

// Encodes interleaved samples as Ogg Vorbis, comments naming the sound and this generator.
bool Encode(const Samples& samples, int channels, float quality, const std::string& name,
            std::vector<unsigned char>& out)
{
    OggVorbisSettings settings;
    settings.channels = channels;
    settings.rate = kRate;
    settings.quality = quality;
    settings.serial = int(SerialOf(name) & 0x7fffffff);
    settings.tags = {{"TITLE", name}, {"GENERATOR", kGeneratorTag}};
    return EncodeOggVorbis(samples, settings, out);
}

// A readable file that this version of the generator wrote.
bool IsCurrent(const std::string& path)
{
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0)
        return false;
    const char* tag = vorbis_comment_query(ov_comment(&file, -1), "GENERATOR", 0);
    const bool current = tag && std::strcmp(tag, kGeneratorTag) == 0 && ov_pcm_total(&file, -1) > 0;
    ov_clear(&file);
    return current;
}

// Writes through a temporary file renamed over the old one, so a failed write keeps the old file.
bool WriteWhole(const std::string& path, const std::vector<unsigned char>& bytes)
{
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

struct Sound
{
    const char* name;  // below Audio/, without ".ogg"
    int channels;
    double peak;
    std::function<Samples()> make;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: generate_audio <Data folder>\n");
        return 2;
    }
    const std::string audio = std::string(argv[1]) + "/Audio/";
    const Sound sounds[] = {
        {"music/title", 2, 0.8, TitleMusic},
        {"music/mission_01", 2, 0.8, MissionMusic},
        // The sample levels' battle music.
        {"music/battle_01", 2, 0.8, MissionMusic},
        {"sfx/menu_click_01", 1, 0.5, [] { return Click(1800, 0.05, 0.012, 1); }},
        {"sfx/menu_buttonclick_02", 1, 0.5, [] { return Click(1100, 0.08, 0.02, 2); }},
        {"sfx/menu_mouseover_01", 1, 0.25, [] { return Blip(2400, 2600, 0.06); }},
        {"sfx/menu_wrong_01", 1, 0.6, Wrong},
        {"sfx/bugstart_01", 1, 0.7, BugStart},
        {"sfx/hive_burn_01", 1, 0.8, [] { return Burn(3.0, 5); }},
        {"sfx/ambient_field_01", 1, 0.4, Ambient},
        {"sfx/attack_antiairhit", 1, 0.8, Zap},
        {"sfx/attack_antiairmiss", 1, 0.6, Whoosh},
        {"sfx/danger_01", 1, 0.7, [] { return Alarm(660, 880, 4, 0.22); }},
        {"sfx/danger_02", 1, 0.7, Siren},
        {"sfx/explosion_01", 1, 0.9, [] { return Explosion(1.0, 90, 2500, 31); }},
        {"sfx/explosion_03", 1, 0.8, [] { return Explosion(1.5, 50, 700, 33); }},
        {"sfx/explosion_06", 1, 0.95, [] { return Explosion(1.8, 60, 4000, 36); }},
        {"sfx/timerunsout", 1, 0.7, Ticks},
        {"sfx/victory_03", 1, 0.8, [] { return Arpeggio({{0, 72}, {0.15, 76}, {0.3, 79}, {0.45, 84}, {0.8, 76},
                                                          {0.8, 79}, {0.8, 84}}, 2.0, 0.6, Wave::Soft); }},
        {"sfx/lose_03", 1, 0.7, [] { return Arpeggio({{0, 67}, {0.4, 63}, {0.8, 60}, {1.2, 55}}, 2.0, 0.5,
                                                       Wave::Triangle); }},
        {"sfx/medal_04", 1, 0.8, [] { return Chime(1568, 1.3, 0.4); }},
        {"sfx/medal_hitonly", 1, 0.8, [] { return Chime(880, 0.5, 0.12); }},
        {"sfx/essencecount_01", 1, 0.4, [] { return Blip(1760, 1900, 0.06); }},
        {"sfx/nectarcount_03", 1, 0.4, [] { return Blip(1320, 1480, 0.06); }},
    };

    int written = 0;
    for (const Sound& sound : sounds)
    {
        const std::string path = audio + sound.name + ".ogg";
        if (IsCurrent(path))
            continue;
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
        if (error)
        {
            std::fprintf(stderr, "generate_audio: cannot make the folder of '%s': %s\n", path.c_str(),
                         error.message().c_str());
            return 1;
        }
        Samples samples = sound.make();
        Normalise(samples, sound.peak);
        std::vector<unsigned char> bytes;
        if (!Encode(samples, sound.channels, sound.channels == 2 ? 0.2f : 0.3f, sound.name, bytes))
        {
            std::fprintf(stderr, "generate_audio: the Vorbis encoder refused '%s'\n", sound.name);
            return 1;
        }
        if (!WriteWhole(path, bytes))
        {
            std::fprintf(stderr, "generate_audio: cannot write '%s': %s\n", path.c_str(), std::strerror(errno));
            return 1;
        }
        ++written;
    }
    if (written > 0)
        std::printf("generate_audio: wrote %d sound files into %s\n", written, audio.c_str());
    return 0;
}
