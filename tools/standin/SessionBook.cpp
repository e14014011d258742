#include "tools/standin/SessionBook.h"

#include <cstdio>

namespace lumora {

std::string SessionBook::open()
{
    std::lock_guard lock(m_mutex);
    char sid[33];
    std::snprintf(sid, sizeof sid, "%016llx%016llx", static_cast<unsigned long long>(m_random()),
                  static_cast<unsigned long long>(m_random()));
    m_open.insert(sid);
    return sid;
}

bool SessionBook::isOpen(const std::string& sid) const
{
    std::lock_guard lock(m_mutex);
    return m_open.count(sid) != 0;
}

void SessionBook::close(const std::string& sid)
{
    std::lock_guard lock(m_mutex);
    m_open.erase(sid);
}

} // namespace lumora
