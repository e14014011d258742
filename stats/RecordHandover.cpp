/*
 * Keeps a record that could not be delivered, at most once, whichever side settles first. hold
 * stores the record, then settle or giveUp sets m_settled and may save it under m_key. Saving
 * happens with the lock held, so the other side waits until it is done.
 */
#include "stats/RecordHandover.h"

#include "stats/InfoCacheHelper.h"

#include <utility>

template <class Record>
RecordHandover<Record>::RecordHandover(std::string key, std::optional<Record> record)
    : m_key(std::move(key)), m_record(std::move(record))
{
}

template <class Record>
bool RecordHandover<Record>::hold(Record record)
{
    std::lock_guard lock(m_mutex);
    if (m_settled)
        return false;
    m_record = std::move(record);
    return true;
}

template <class Record>
void RecordHandover<Record>::settle(bool keep)
{
    std::lock_guard lock(m_mutex);
    // Set even when keep is false, so a later giveUp does not save a record that was delivered.
    if (std::exchange(m_settled, true))
        return;
    if (keep && m_record)
        InfoCacheHelper::saveDataIntoUserdeflaut(*m_record, m_key);
}

template <class Record>
void RecordHandover<Record>::giveUp(const std::function<Record()>& make)
{
    std::lock_guard lock(m_mutex);
    if (std::exchange(m_settled, true))
        return;
    // make runs under the lock, so it must not call back into this object.
    if (!m_record && make)
        m_record = make();
    if (m_record)
        InfoCacheHelper::saveDataIntoUserdeflaut(*m_record, m_key);
}

template class RecordHandover<ClientData>;
template class RecordHandover<Event>;
template class RecordHandover<ActivityLog>;
template class RecordHandover<ErrorLog>;
