#pragma once
#include <nlohmann/json.hpp>

#include <vector>

// The rows of a paged programme list and what each page's reply does to them. The current
// programme travels in the first page's `interview` and is never listed twice.
class ProgrammePages {
public:
    enum class Footer { Remove, Install };
    struct Outcome {
        bool reload = false;
        Footer footer = Footer::Remove;
    };

    const std::vector<nlohmann::json>& rows() const { return m_rows; }
    // The number of the next page to ask for (2 after the first page). It moves only with a page
    // taken, so a failed first page leaves it following the rows still shown.
    int page() const { return m_page; }
    // Applies the reply's `data` (null when it is not an object): a first page (`fresh`)
    // replaces the rows with `interviewList.list`, a later one appends `list`. Six rows or more
    // install the footer that asks for the next page.
    Outcome apply(const nlohmann::json* data, bool fresh);

private:
    std::vector<nlohmann::json> m_rows;
    int m_page = 1;
};
