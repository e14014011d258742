#pragma once
#include "platform/ui/UIImage.h"

#include <memory>
#include <string>

namespace lumora {

class GalleryPhoto;

// What a photo loader tells its owner, always on the main loop; every call is optional.
class GalleryPhotoDelegate {
public:
    virtual ~GalleryPhotoDelegate() = default;
    virtual void galleryPhotoWillLoadThumbnailFromUrl(GalleryPhoto* photo) {}
    virtual void galleryPhotoWillLoadThumbnailFromPath(GalleryPhoto* photo) {}
    virtual void galleryPhotoDidLoadThumbnail(GalleryPhoto* photo, const std::shared_ptr<UIImage>& image) {}
    virtual void galleryPhotoDidLoadFullsize(GalleryPhoto* photo, const std::shared_ptr<UIImage>& image) {}
};

// One photo of a gallery: a thumbnail and a full-size picture, each fetched on request from a
// URL or read from a file, and each released on request (releasing cancels a fetch under way,
// whose picture then never arrives). Where both sizes have the same source, it is fetched once.
// A picture that fails to arrive is not reported: the
// loader simply has none. File reads run on a background queue; network loads show the
// application's network activity indicator while they run. Main thread only.
class GalleryPhoto : public std::enable_shared_from_this<GalleryPhoto> {
    struct Key {
        explicit Key() = default;
    };

public:
    static std::shared_ptr<GalleryPhoto> initWithThumbnailUrl(std::string thumbUrl, std::string fullsizeUrl,
                                                             std::weak_ptr<GalleryPhotoDelegate> delegate);
    static std::shared_ptr<GalleryPhoto> initWithThumbnailPath(std::string thumbPath, std::string fullsizePath,
                                                              std::weak_ptr<GalleryPhotoDelegate> delegate);
    GalleryPhoto(Key, bool fromNetwork, std::string thumb, std::string fullsize,
                 std::weak_ptr<GalleryPhotoDelegate> delegate);
    ~GalleryPhoto();
    GalleryPhoto(const GalleryPhoto&) = delete;
    GalleryPhoto& operator=(const GalleryPhoto&) = delete;

    int tag = 0;
    void setDelegate(std::weak_ptr<GalleryPhotoDelegate> delegate) { m_delegate = std::move(delegate); }

    // Starts the picture unless it is there or on its way.
    void loadThumbnail();
    void loadFullsize();
    void unloadThumbnail();
    void unloadFullsize();

    bool hasThumbLoaded() const { return m_thumbnail != nullptr; }
    bool isThumbLoading() const { return m_thumbLoading; }
    bool hasFullsizeLoaded() const { return m_fullsize != nullptr; }
    bool isFullsizeLoading() const { return m_fullsizeLoading; }
    std::shared_ptr<UIImage> thumbnail() const { return m_thumbnail; }
    std::shared_ptr<UIImage> fullsize() const { return m_fullsize; }
    const std::string& thumbSource() const { return m_thumbSource; }
    const std::string& fullsizeSource() const { return m_fullsizeSource; }

    // Network loads under way across every loader (what the activity indicator shows).
    static int networkLoadsRunning();

private:
    enum class Size { Thumbnail, Fullsize };
    void start(Size size);
    void cancel(Size size);
    void arrived(Size size, std::shared_ptr<UIImage> image);
    const void* owner(Size size) const { return size == Size::Thumbnail ? &m_thumbSource : &m_fullsizeSource; }

    const bool m_fromNetwork;
    const std::string m_thumbSource;
    const std::string m_fullsizeSource;
    std::weak_ptr<GalleryPhotoDelegate> m_delegate;
    std::shared_ptr<UIImage> m_thumbnail;
    std::shared_ptr<UIImage> m_fullsize;
    bool m_thumbLoading = false;
    bool m_fullsizeLoading = false;
    // Both sizes have one source and the thumbnail's fetch brings the full size too.
    bool m_fullsizeAwaitsThumb = false;
    // Bumped on every start or release, so that a file read that was overtaken is dropped.
    unsigned m_thumbGeneration = 0;
    unsigned m_fullsizeGeneration = 0;
};

} // namespace lumora
