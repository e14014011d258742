/*
 * Merges one reply into the rows: a first page replaces them, a later one appends, and the outcome
 * tells the table what to do.
 */
#include "showroom/ProgrammePages.h"

#include "service/JsonRead.h"

using namespace lumora;

namespace {

constexpr size_t kFullPage = 6;

} // namespace

ProgrammePages::Outcome ProgrammePages::apply(const nlohmann::json* data, bool fresh)
{
    if (!data)
        return {};
    const nlohmann::json* list = nullptr;
    if (fresh) {
        m_rows.clear();
        m_page = 1;
        if (const auto* lists = jsonObject(*data, "interviewList"))
            list = jsonArray(*lists, "list");
    } else {
        list = jsonArray(*data, "list");
    }
    size_t received = 0;
    if (list) {
        for (const auto& row : *list) {
            // Counted before the type check and before the current programme is taken out: six
            // entries with the current one leading a first page leave five rows, yet still count
            // as a full page.
            ++received;
            if (row.is_object())
                m_rows.push_back(row);
        }
    }
    static const nlohmann::json kNone = nlohmann::json::object();
    const auto* current = jsonObject(*data, "interview");
    const int currentId = jsonInt(current ? *current : kNone, "showId");
    if (!m_rows.empty() && jsonInt(m_rows.front(), "showId") == currentId)
        m_rows.erase(m_rows.begin());
    // An empty page leaves m_page where it is.
    if (received == 0)
        return {fresh, Footer::Remove};
    ++m_page;
    return {true, received >= kFullPage ? Footer::Install : Footer::Remove};
}
