#pragma once
#include <memory>
#include <set>
#include <string>

namespace lumora {

class UIWebView;
class UIWindow;

// Whether a shown web page's text holds a text, found without holding the loop: reading a page's
// text is a round trip to its process (seconds, for a page whose new process is starting), so
// each read is answered on a later turn, and what the answers so far found is kept here.
class PageTextReads {
public:
    explicit PageTextReads(std::string text);

    // Hands each shown page of the window that has no read out a read of its text.
    void read(UIWindow& window);
    // Whether an answer so far held the text.
    bool found() const { return m_answers->found; }

private:
    // Shared with the reads out, which may answer after this has gone.
    struct Answers {
        std::set<std::weak_ptr<UIWebView>, std::owner_less<>> out;
        bool found = false;
    };
    std::string m_text;
    std::shared_ptr<Answers> m_answers = std::make_shared<Answers>();
};

} // namespace lumora
