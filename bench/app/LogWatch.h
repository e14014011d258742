#pragma once
// When marks show in a log that another process writes, read as the log grows.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumora::bench {

class LogWatch {
public:
    using Clock = std::chrono::steady_clock;

    LogWatch(std::filesystem::path file, std::vector<std::string> marks, Clock::time_point start)
        : m_file(std::move(file)), m_marks(std::move(marks)), m_start(start)
    {
    }
    // Takes in the lines written since the last read; each line holding a mark is timed now,
    // in milliseconds since the start.
    void read()
    {
        std::ifstream in(m_file, std::ios::binary);
        in.seekg(m_offset);
        std::string chunk{std::istreambuf_iterator<char>(in), {}};
        m_offset += static_cast<std::streamoff>(chunk.size());
        m_partial += chunk;
        const double now = std::chrono::duration<double, std::milli>(Clock::now() - m_start).count();
        for (size_t end; (end = m_partial.find('\n')) != std::string::npos; m_partial.erase(0, end + 1))
            for (const auto& mark : m_marks)
                if (m_partial.substr(0, end).find(mark) != std::string::npos)
                    m_seen[mark].push_back(now);
    }
    // When the mark first showed.
    std::optional<double> at(const std::string& mark) const { return nth(mark, 0); }
    // When it showed the `index`th time (from 0).
    std::optional<double> nth(const std::string& mark, size_t index) const
    {
        auto found = m_seen.find(mark);
        return found == m_seen.end() || found->second.size() <= index ? std::nullopt : std::optional(found->second[index]);
    }
    size_t count(const std::string& mark) const
    {
        auto found = m_seen.find(mark);
        return found == m_seen.end() ? 0 : found->second.size();
    }

private:
    std::filesystem::path m_file;
    std::vector<std::string> m_marks;
    Clock::time_point m_start;
    std::streamoff m_offset = 0;
    std::string m_partial;
    std::map<std::string, std::vector<double>> m_seen;
};

} // namespace lumora::bench
