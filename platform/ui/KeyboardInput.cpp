#include "platform/ui/KeyboardInput.h"

#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"

namespace lumora {
namespace {

// Runs `act` on the first responder when it is a text input, kept alive while it runs: a
// delegate may drop the input while it answers.
template <class OnField, class OnView>
bool toTextInput(OnField onField, OnView onView)
{
    UIResponder* responder = UIResponder::firstResponder();
    if (auto* field = dynamic_cast<UITextField*>(responder)) {
        auto keep = field->weak_from_this().lock();
        onField(*field);
        return true;
    }
    if (auto* view = dynamic_cast<UITextView*>(responder)) {
        auto keep = view->weak_from_this().lock();
        onView(*view);
        return true;
    }
    return false;
}

} // namespace

bool typeIntoFirstResponder(const std::string& text)
{
    return toTextInput([&](UITextField& field) { field.insertText(text); },
                       [&](UITextView& view) { view.insertText(text); });
}

bool pressEditingKey(EditingKey key)
{
    if (key == EditingKey::Backspace)
        return toTextInput([](UITextField& field) { field.deleteBackward(); },
                           [](UITextView& view) { view.deleteBackward(); });
    return toTextInput([](UITextField& field) { field.pressReturn(); },
                       [](UITextView& view) { view.insertText("\n"); });
}

} // namespace lumora
