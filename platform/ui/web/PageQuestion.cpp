#include "platform/ui/web/PageQuestion.h"

#include "platform/foundation/RunLoop.h"

#include <webkit2/webkit2.h>

#include <utility>

namespace lumora {

PageQuestion::PageQuestion(WebKitScriptDialog* dialog)
    : m_dialog(webkit_script_dialog_ref(dialog)), m_message(webkit_script_dialog_get_message(dialog))
{
}

PageQuestion::~PageQuestion() { answer(false); }

void PageQuestion::answer(bool confirmed)
{
    if (!m_dialog)
        return;
    WebKitScriptDialog* dialog = std::exchange(m_dialog, nullptr);
    webkit_script_dialog_confirm_set_confirmed(dialog, confirmed);
    // The last hold on the dialog closes it: ours, or the engine's for an answer given while the
    // engine is still asking (closing it from there crashes the engine).
    webkit_script_dialog_unref(dialog);
}

void PageQuestion::withdraw()
{
    if (!isOpen())
        return;
    answer(false);
    if (onWithdrawn)
        RunLoop::main().post(onWithdrawn);
}

} // namespace lumora
