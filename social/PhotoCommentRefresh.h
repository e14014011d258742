#pragma once

// A gallery that opened a photo's comment list: told when the list closes after its comments
// changed, so that it reads the photo's counts again.
class PhotoCommentRefresh {
public:
    virtual ~PhotoCommentRefresh() = default;
    virtual void refreshPhotoComment() = 0;
};
