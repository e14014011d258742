/*
 * Loads a photo's two sizes from files or the network and hands the results to a delegate on the
 * main loop. Both sizes run through the same path: start marks the size as loading and sends the
 * work, arrived stores the picture and tells the delegate, and cancel makes a pending result void.
 * When the two sources are equal, a full size asked for during the thumbnail's load waits for that
 * load instead of sending its own. A count shared by the loaders drives the application's network
 * indicator.
 */
#include "platform/ui/photos/GalleryPhoto.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/UIApplication.h"

namespace lumora {
namespace {

// Every loader fetches through one client; the URLs are absolute. It lives until the process
// ends, so that a loader released during exit can still cancel its fetch.
HttpClient& galleryPhotoClient()
{
    static HttpClient* client = new HttpClient("");
    return *client;
}

int& galleryPhotoNetworkLoads()
{
    static int running = 0;
    return running;
}

// The indicator stays on until the last load ends: with two running, the first to finish takes the
// count from 2 to 1, the second to 0, which hides it. The count has no lock, so this belongs on
// the main thread.
void galleryPhotoNetworkLoadChanged(int by)
{
    int& running = galleryPhotoNetworkLoads();
    running = std::max(0, running + by);
    UIApplication::sharedApplication().setNetworkActivityIndicatorVisible(running > 0);
}

} // namespace

// make_shared needs a public constructor; the private Key keeps other code from calling it. Shared
// ownership is required because start takes a weak pointer to the loader.
std::shared_ptr<GalleryPhoto> GalleryPhoto::initWithThumbnailUrl(std::string thumbUrl, std::string fullsizeUrl,
                                                                 std::weak_ptr<GalleryPhotoDelegate> delegate)
{
    return std::make_shared<GalleryPhoto>(Key(), true, std::move(thumbUrl), std::move(fullsizeUrl), std::move(delegate));
}

std::shared_ptr<GalleryPhoto> GalleryPhoto::initWithThumbnailPath(std::string thumbPath, std::string fullsizePath,
                                                                  std::weak_ptr<GalleryPhotoDelegate> delegate)
{
    return std::make_shared<GalleryPhoto>(Key(), false, std::move(thumbPath), std::move(fullsizePath),
                                          std::move(delegate));
}

GalleryPhoto::GalleryPhoto(Key, bool fromNetwork, std::string thumb, std::string fullsize,
                           std::weak_ptr<GalleryPhotoDelegate> delegate)
    : m_fromNetwork(fromNetwork)
    , m_thumbSource(std::move(thumb))
    , m_fullsizeSource(std::move(fullsize))
    , m_delegate(std::move(delegate))
{
}

GalleryPhoto::~GalleryPhoto()
{
    // Cleared first, or cancelling the thumbnail would start a full-size load on an object being
    // destroyed.
    m_fullsizeAwaitsThumb = false;
    cancel(Size::Thumbnail);
    cancel(Size::Fullsize);
}

int GalleryPhoto::networkLoadsRunning() { return galleryPhotoNetworkLoads(); }

void GalleryPhoto::loadThumbnail()
{
    // After a failed load neither condition holds, so calling again tries anew.
    if (m_thumbnail || m_thumbLoading)
        return;
    start(Size::Thumbnail);
}

void GalleryPhoto::loadFullsize()
{
    if (m_fullsize || m_fullsizeLoading)
        return;
    start(Size::Fullsize);
}

void GalleryPhoto::unloadThumbnail()
{
    cancel(Size::Thumbnail);
    m_thumbnail.reset();
}

void GalleryPhoto::unloadFullsize()
{
    cancel(Size::Fullsize);
    m_fullsize.reset();
}

void GalleryPhoto::start(Size size)
{
    const bool thumb = size == Size::Thumbnail;
    (thumb ? m_thumbLoading : m_fullsizeLoading) = true;
    // Tells this load from earlier ones. Load, unload and load again give 1, 2 and 3; a file read
    // begun under 1 then finds 3 and is dropped.
    const unsigned generation = ++(thumb ? m_thumbGeneration : m_fullsizeGeneration);
    const std::string& source = thumb ? m_thumbSource : m_fullsizeSource;
    if (thumb)
        if (auto delegate = m_delegate.lock()) {
            if (m_fromNetwork)
                delegate->galleryPhotoWillLoadThumbnailFromUrl(this);
            else
                delegate->galleryPhotoWillLoadThumbnailFromPath(this);
        }
    // Pending work holds the loader weakly, so it doesn't keep a released loader alive.
    std::weak_ptr<GalleryPhoto> weak = weak_from_this();
    if (!thumb && m_thumbSource == m_fullsizeSource) {
        // One picture for both sizes: the full size is the thumbnail, fetched once.
        if (m_thumbLoading) {
            // Nothing is sent: arrived passes the thumbnail's result on, and cancel starts a
            // separate load if the thumbnail is given up.
            m_fullsizeAwaitsThumb = true;
            return;
        }
        if (m_thumbnail) {
            // Posted rather than called, so the delegate hears after loadFullsize has returned, as
            // it does with a real load.
            RunLoop::main().post([weak, generation] {
                auto self = weak.lock();
                if (self && generation == self->m_fullsizeGeneration)
                    self->arrived(Size::Fullsize, self->m_thumbnail);
            });
            return;
        }
    }
    if (!m_fromNetwork) {
        // The source is copied into the task because the loader may be gone when the read runs.
        // Only the read happens in the background; the picture is decoded back on the main loop.
        DispatchQueue::global()->async([weak, source, size, generation] {
            auto bytes = readWholeFile(source);
            RunLoop::main().post([weak, bytes = std::move(bytes), size, generation] {
                auto self = weak.lock();
                if (!self || generation != (size == Size::Thumbnail ? self->m_thumbGeneration : self->m_fullsizeGeneration))
                    return;
                self->arrived(size, bytes ? UIImage::imageWithData(*bytes) : nullptr);
            });
        });
        return;
    }
    galleryPhotoNetworkLoadChanged(+1);
    galleryPhotoClient().get(owner(size), source, {}, [weak, size](const HttpResult& result) {
        // Counted before the loader is looked up, since the count is shared and must drop even if
        // the loader is gone.
        galleryPhotoNetworkLoadChanged(-1);
        if (auto self = weak.lock())
            self->arrived(size, result.ok() ? UIImage::imageWithData(result.response.body) : nullptr);
    });
}

void GalleryPhoto::cancel(Size size)
{
    bool& loading = size == Size::Thumbnail ? m_thumbLoading : m_fullsizeLoading;
    ++(size == Size::Thumbnail ? m_thumbGeneration : m_fullsizeGeneration);
    if (!loading)
        return;
    loading = false;
    if (size == Size::Fullsize && m_fullsizeAwaitsThumb) {
        m_fullsizeAwaitsThumb = false; // nothing was sent for it
        return;
    }
    if (size == Size::Thumbnail && m_fullsizeAwaitsThumb) {
        // The full size waited for this fetch: it goes on by itself.
        m_fullsizeAwaitsThumb = false;
        m_fullsizeLoading = false;
        // The thumbnail is neither loading nor present by now, so start skips the shared-source
        // branch and sends a load of its own. On the network this comes before the old fetch is
        // counted off, so a lone load goes 1, 2, 1 and the indicator stays on.
        start(Size::Fullsize);
    }
    // A file read isn't stopped; its result is dropped by the generation raised above. The two
    // sizes have different owners, so cancelling one fetch leaves the other alone.
    if (m_fromNetwork) {
        galleryPhotoClient().cancel(owner(size));
        galleryPhotoNetworkLoadChanged(-1);
    }
}

void GalleryPhoto::arrived(Size size, std::shared_ptr<UIImage> image)
{
    const bool thumb = size == Size::Thumbnail;
    (thumb ? m_thumbLoading : m_fullsizeLoading) = false;
    if (image) {
        (thumb ? m_thumbnail : m_fullsize) = image;
        if (auto delegate = m_delegate.lock()) {
            if (thumb)
                delegate->galleryPhotoDidLoadThumbnail(this, image);
            else
                delegate->galleryPhotoDidLoadFullsize(this, image);
        }
    }
    // A failed picture is not reported: the page keeps what it shows.
    if (thumb && m_fullsizeAwaitsThumb) {
        m_fullsizeAwaitsThumb = false;
        // A null image is passed on too, which ends the full size's loading state without a
        // picture.
        arrived(Size::Fullsize, image);
    }
}

} // namespace lumora
