/*
 * Starts asynchronous text reads of the visible web pages and gathers their answers in a shared
 * record, at most one read out for each page.
 */
#include "app/PageTextReads.h"

#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/ViewQuery.h"
#include "platform/ui/web/UIWebView.h"

namespace lumora {

PageTextReads::PageTextReads(std::string text) : m_text(std::move(text)) {}

void PageTextReads::read(UIWindow& window)
{
    for (auto& page : uitest::findAllOfClass<UIWebView>(window)) {
        const std::weak_ptr<UIWebView> weak = page;
        // Visibility is tested first, so a hidden page is not marked as having a read out.
        if (!uitest::isVisible(*page) || !m_answers->out.insert(weak).second)
            continue;
        // Captures the shared answers instead of this, which may be gone by then.
        page->evaluateJavaScript("document.body ? document.body.innerText : ''",
                                 [answers = m_answers, weak, text = m_text](const std::string& shown) {
                                     answers->out.erase(weak);
                                     // Once true it stays true, whatever later answers hold.
                                     answers->found = answers->found || shown.find(text) != std::string::npos;
                                 });
    }
}

} // namespace lumora
