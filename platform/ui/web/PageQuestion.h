#pragma once
#include <functional>
#include <string>

typedef struct _WebKitScriptDialog WebKitScriptDialog;

namespace lumora {

// A page's confirm() waiting for its answer. The page's script is held until the question is
// answered, while the program runs on; only the first answer counts. A question dropped
// unanswered answers "no", so that no page waits for good. When its web view goes, or its page
// ends, the web view withdraws it.
class PageQuestion {
public:
    // Holds the engine's dialog until the answer.
    explicit PageQuestion(WebKitScriptDialog* dialog);
    ~PageQuestion();
    PageQuestion(const PageQuestion&) = delete;
    PageQuestion& operator=(const PageQuestion&) = delete;

    const std::string& message() const { return m_message; }
    bool isOpen() const { return m_dialog != nullptr; }
    void answer(bool confirmed);
    // Answers "no" for a page that is going, then tells onWithdrawn on a later turn, so that
    // whoever shows the question takes it down outside the web view's own teardown.
    void withdraw();

    std::function<void()> onWithdrawn;

private:
    WebKitScriptDialog* m_dialog;
    std::string m_message;
};

} // namespace lumora
