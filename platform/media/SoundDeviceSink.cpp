/*
 * Plays 16-bit PCM by queueing it on an SDL audio device. begin() opens the device, write() queues
 * without waiting for playback, and end() waits a limited time for the queue to empty before
 * closing. Device 0 means none is open; write() and end() then do nothing, so a failed open costs
 * only the sound.
 */
#include "platform/media/SoundDeviceSink.h"

#include "platform/foundation/Log.h"
#include "platform/media/AudioStreamBasicDescription.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace lumora {

namespace {

bool audioSubsystemReady()
{
    static std::once_flag once;
    static bool ready = false;
    // Tried once per process; a failure is remembered, not retried.
    std::call_once(once, [] { ready = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; });
    return ready;
}

} // namespace

std::shared_ptr<SoundDeviceSink> SoundDeviceSink::openIfPresent()
{
    // SDL may answer -1 when it cannot list the devices, which counts as none.
    if (!audioSubsystemReady() || SDL_GetNumAudioDevices(0) <= 0)
        return nullptr;
    return std::shared_ptr<SoundDeviceSink>(new SoundDeviceSink());
}

SoundDeviceSink::~SoundDeviceSink() { close(); }

void SoundDeviceSink::begin(const AudioStreamBasicDescription& format)
{
    // A second begin() without end() drops whatever is still queued.
    close();
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(format.mSampleRate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(format.mChannelsPerFrame);
    wanted.samples = 1024;
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (m_device == 0) {
        Log::write(std::string("Error: sound device (") + SDL_GetError() + ")");
        return;
    }
    m_bytesPerSecond = static_cast<uint32_t>(format.mSampleRate) * format.mBytesPerFrame;
    // SDL opens devices paused.
    SDL_PauseAudioDevice(m_device, 0);
}

void SoundDeviceSink::write(const void* bytes, size_t size)
{
    if (m_device != 0)
        SDL_QueueAudio(m_device, bytes, static_cast<Uint32>(size));
}

void SoundDeviceSink::end()
{
    if (m_device == 0)
        return;
    // Bounded by what is queued: the device drains at its own rate.
    const auto queued = SDL_GetQueuedAudioSize(m_device);
    // Playing time of the queue plus 200 ms: at 176400 bytes per second, 17640 queued bytes give
    // 100 + 200 = 300 ms.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(m_bytesPerSecond ? 1000ull * queued / m_bytesPerSecond + 200 : 0);
    while (SDL_GetQueuedAudioSize(m_device) > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    close();
}

void SoundDeviceSink::close()
{
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    m_device = 0;
}

} // namespace lumora
