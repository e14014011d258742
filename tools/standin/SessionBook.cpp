/*
 * Maps random session ids to their users under one mutex, which also guards the generator because
 * each draw changes its state.
 */
#include "tools/standin/SessionBook.h"

#include <cstdio>

namespace lumora {

std::string SessionBook::open(const std::string& userId)
{
    std::lock_guard lock(m_mutex);
    // Two 64-bit draws at 16 hex digits each make 32 characters, and the last byte holds the
    // terminator.
    char sid[33];
    std::snprintf(sid, sizeof sid, "%016llx%016llx", static_cast<unsigned long long>(m_random()),
                  static_cast<unsigned long long>(m_random()));
    m_open[sid] = userId;
    return sid;
}

bool SessionBook::isOpen(const std::string& sid) const
{
    std::lock_guard lock(m_mutex);
    return m_open.count(sid) != 0;
}

std::string SessionBook::userOf(const std::string& sid) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_open.find(sid);
    return it == m_open.end() ? std::string() : it->second;
}

void SessionBook::close(const std::string& sid)
{
    std::lock_guard lock(m_mutex);
    m_open.erase(sid);
}

} // namespace lumora
