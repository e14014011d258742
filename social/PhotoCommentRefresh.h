#pragma once

// A gallery that opened a photo's comments: told, when the comments close after a comment was
// added, to fetch the photo's counts again.
class PhotoCommentRefresh {
public:
    virtual ~PhotoCommentRefresh() = default;
    virtual void refreshPhotoComment() = 0;
};
