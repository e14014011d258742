#pragma once

// Where a picture goes in a view of `viewWidth` x `viewHeight` pixels, its aspect ratio kept and
// centred: inside the view (bars beside or above it), or covering it (what overflows cut off).
// The part of the picture that shows (even offsets and sizes, so that the 4:2:0 chroma planes
// line up) is drawn onto the target rectangle of the view.
struct PictureFit {
    int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    int targetX = 0, targetY = 0, targetWidth = 0, targetHeight = 0;
    // The picture's half extents in GL clip space (1 = the view's edge; above 1 when it covers).
    float clipX = 1, clipY = 1;

    static PictureFit of(int pictureWidth, int pictureHeight, int viewWidth, int viewHeight, bool covers);
};
