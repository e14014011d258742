/*
 * Merges a newly loaded page of stars into the held list, matching them by user id.
 */
#include "home/StarPageMerge.h"

void mergeStarPage(StarRecords& held, StarRecords page)
{
    // Only indexes below this are searched. It shrinks with each erase, so stars already appended
    // from the page stay outside it.
    size_t older = held.size();
    for (auto& star : page) {
        for (size_t i = older; i-- > 0;) {
            if (held[i]->userId == star->userId) {
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
                --older;
                break;
            }
        }
        held.push_back(std::move(star));
    }
}
