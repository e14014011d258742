#pragma once
#include <cstdint>
#include <exception>
#include <string>

// What the audio-file service's statuses mean to a reader: an exception with a name and a
// reason, and the status names the writers log.
class AudioFileException : public std::exception {
public:
    AudioFileException(std::string name, std::string reason)
        : m_name(std::move(name)), m_reason(std::move(reason)) {}
    const std::string& name() const { return m_name; }
    const std::string& reason() const { return m_reason; }
    const char* what() const noexcept override { return m_reason.c_str(); }

private:
    std::string m_name;
    std::string m_reason;
};

// Throws the status's AudioFileException; does nothing for 0.
void audio_file_raise(int32_t status);
// The constant's name ("kAudioFileInvalidFileError"), or "unknown error".
const char* audio_file_status_name(int32_t status);
// How the writers' logs describe a status, as an error of the OSStatus domain.
std::string audio_file_status_error(int32_t status);
