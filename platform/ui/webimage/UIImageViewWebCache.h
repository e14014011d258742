#pragma once
#include "platform/ui/UIImageView.h"
#include "platform/ui/webimage/WebImageManager.h"

#include <memory>
#include <string>

// Image views that show a picture from the web. Main thread only.
namespace lumora::UIImageViewWebCache {

// Shows `placeholder` at once, then the image of `url` when it arrives (a memory hit before
// this returns). `completed` runs on success and on failure, then with a null image; an empty
// URL fails at once with URLErrorBadURL. A newer load on the same view cancels the older: its
// image never lands and its completion never runs. The view is held weakly, so a load for a
// view that has gone (or that no shared_ptr owns) shows nothing and completes nothing.
void setImageWithURL(UIImageView& view, const std::string& url, std::shared_ptr<UIImage> placeholder = nullptr,
                     WebImageManager::Completion completed = {});
void cancelCurrentImageLoad(UIImageView& view);

} // namespace lumora::UIImageViewWebCache
