#include "shell/ui/ChannelIdManager.h"

#include "platform/foundation/Bundle.h"

// The narrow reader keeps UTF-8 as it is, so it needs none of the wide-text converters.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

struct ChannelIdManager::Reader {
    CSimpleIniA ini;
};

ChannelIdManager& ChannelIdManager::shareChannelIdManager()
{
    static ChannelIdManager shared(lumora::Bundle::pathForResource("ChannelIdConfig", "ini"));
    return shared;
}

ChannelIdManager::ChannelIdManager(const std::optional<std::filesystem::path>& file)
    : m_reader(std::make_unique<Reader>())
{
    m_reader->ini.SetUnicode(true);
    if (file && m_reader->ini.LoadFile(file->c_str()) < 0)
        m_reader->ini.Reset(); // a half-read file must not answer stale values
}

ChannelIdManager::~ChannelIdManager() = default;

std::optional<std::string> ChannelIdManager::value(const char* section, const char* key) const
{
    if (const char* text = m_reader->ini.GetValue(section, key, nullptr))
        return std::string(text);
    return std::nullopt;
}

std::optional<std::string> ChannelIdManager::channelString() const { return value("Channel", "channel"); }
std::optional<std::string> ChannelIdManager::serverString() const { return value("Address", "server"); }
std::optional<std::string> ChannelIdManager::heartString() const { return value("Address", "heart"); }
