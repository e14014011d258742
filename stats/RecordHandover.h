#pragma once
#include "stats/StatsRecords.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

// A record on its way from the agent's worker to the statistics host, handed over one way: the
// worker once its post has ended, and the end of the process giving the post up, each settle it
// under one lock, and only the first counts. So a post that fails after the end gave it up never
// keeps its record a second time, and the end never reads a record the worker is still writing.
template <class Record>
class RecordHandover {
public:
    // `key` is the queue the record is kept in.
    explicit RecordHandover(std::string key, std::optional<Record> record = std::nullopt);

    // The worker, before its post: the record it made. False when the post was given up before.
    bool hold(Record record);
    // The worker, once its post has ended: the record is kept when `keep`, unless it was given up.
    void settle(bool keep);
    // The end of the process: keeps the record held, else the one `make` makes, unless the
    // worker has settled it.
    void giveUp(const std::function<Record()>& make = {});

private:
    std::mutex m_mutex;
    const std::string m_key;
    std::optional<Record> m_record;
    bool m_settled = false;
};
