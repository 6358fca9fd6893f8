#pragma once

namespace sound {

// Opens SDL's audio subsystem and the SDL2_mixer output for the life of the
// object (Qt owns the window, so nothing else of SDL is started). Without a
// sound device it logs one line, "[Sound] " NO_DEVICE_LINE ": " and the
// reason, and the client runs silent.
class MixerAudio {
public:
    static constexpr const char* NO_DEVICE_LINE = "没有可用的声音设备，本次运行不出声";

    // Channels for sound effects, one per player of the pool.
    explicit MixerAudio(int channel_count);
    ~MixerAudio();
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    [[nodiscard]] bool is_open() const { return _open; }
    [[nodiscard]] int channel_count() const { return _channel_count; }

private:
    bool _sdl_audio_started = false;
    bool _open = false;
    int _channel_count = 0;
};

} // namespace sound
