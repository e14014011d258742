#pragma once
#include <cstdint>

// The paging of a list that asks its pages one by one: the next page to ask, and which answers
// are still wanted. A fresh request (the first page again) makes every request sent before it
// stale, so overlapping first-page requests never merge; a fresh answer leaves page 2 as the
// next one, and a later page is taken only when it is the page the list expects next.
class ListPaging {
public:
    struct Request {
        int page = 1;
        uint64_t generation = 0;
        bool fresh = true;
    };

    // The request to send now: page 1 when fresh, else the next page.
    Request begin(bool fresh)
    {
        if (fresh)
            return {1, ++m_generation, true};
        return {m_page, m_generation, false};
    }
    // Whether the answer to `request` may change the list.
    bool wanted(const Request& request) const
    {
        return request.generation == m_generation && (request.fresh || request.page == m_page);
    }
    // The answer to `request` was taken into the list: the next page follows it.
    void taken(const Request& request) { m_page = request.page + 1; }
    // Rows left the list without a request (the service dropped them): the next page is `page`.
    void restartAt(int page) { m_page = page; }
    int page() const { return m_page; }

private:
    int m_page = 1;
    uint64_t m_generation = 0;
};
