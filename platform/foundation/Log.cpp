/*
 * Prints each line to standard error after copying it to every registered capture. Captures
 * register themselves on construction and leave on destruction. The list's mutex is taken before a
 * capture's own, an order to keep.
 */
#include "platform/foundation/Log.h"

#include <algorithm>
#include <cstdio>

namespace lumora {
namespace {

std::mutex g_capturesMutex;
std::vector<LogCapture*> g_captures;

} // namespace

void Log::write(std::string_view line)
{
    {
        // Held while appending, so a capture being destroyed on another thread waits until its
        // pointer is no longer in use.
        std::lock_guard lock(g_capturesMutex);
        for (auto* capture : g_captures)
            capture->append(line);
    }
    // The view may lack a terminating zero, so its length is passed explicitly.
    std::fprintf(stderr, "lumora: %.*s\n", static_cast<int>(line.size()), line.data());
}

LogCapture::LogCapture()
{
    std::lock_guard lock(g_capturesMutex);
    g_captures.push_back(this);
}

LogCapture::~LogCapture()
{
    std::lock_guard lock(g_capturesMutex);
    std::erase(g_captures, this);
}

void LogCapture::append(std::string_view line)
{
    std::lock_guard lock(m_mutex);
    m_lines.emplace_back(line);
}

std::vector<std::string> LogCapture::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

size_t LogCapture::lineCount() const
{
    std::lock_guard lock(m_mutex);
    return m_lines.size();
}

bool LogCapture::contains(std::string_view fragment, size_t from) const
{
    std::lock_guard lock(m_mutex);
    // A start past the end is clamped: with 3 lines and from 5, nothing is searched and the answer
    // is false.
    return std::any_of(m_lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, m_lines.size())), m_lines.end(),
                       [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

} // namespace lumora
