#pragma once
#include "platform/foundation/Notification.h"

namespace lumora {
class UIWebView;
}

// Posted when a page of any web view raises a script prompt: the object is the prompt's text,
// the user info names the web view (promptingWebView), so that only its owner acts on it.
inline constexpr const char* JavaScriptPromptNotification = "JavaScriptPromptNotification";

// The script dialogs of every web view of the client.
namespace JavaScriptAlert {

// Installs the dialogs for all web views (again is harmless): an alert shows nothing; a prompt
// posts JavaScriptPromptNotification and answers the page an empty text at once; a confirm asks
// the message with "取消" and "确定", and the tapped button answers the page, whose script waits
// meanwhile. The question leaves with the web view that asked it.
void install();

// The web view that raised the prompt of a JavaScriptPromptNotification; null for any other.
const lumora::UIWebView* promptingWebView(const lumora::Notification& notification);

} // namespace JavaScriptAlert
