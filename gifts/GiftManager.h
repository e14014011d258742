#pragma once
#include "gifts/GiftTypeInfo.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumora {
class UIImage;
}

// The gifts' animation frames: which archive belongs to which gift (the resource list, asked
// for once a run), downloading an archive the first time its gift is needed, unpacking it
// into the cache folder, and handing the room the frames in numeric name order. The cache
// stays across runs and is emptied when the application's version changes. Main thread only.
class GiftManager {
public:
    using Images = std::vector<std::shared_ptr<lumora::UIImage>>;
    using Success = std::function<void(const Images& images)>;
    using Failure = std::function<void(const std::string& message)>;

    // Makes sure the resource list is loaded, then calls `handler` (may be empty). Without a
    // network, or when the list cannot be loaded, `handler` is not called.
    static void requestGiftResource(std::function<void()> handler);
    // Answers exactly once: `success` with the frames (one plays the single-image animation,
    // more the frame animation, none plays nothing), or `error` with why nothing can be
    // played. `giftCount` is the number of gifts sent at once.
    static void downloadGiftResourceWithGiftId(int giftId, int giftCount, Success success, Failure error);
    // The most the frames of one gift may take decoded (4 bytes a pixel): a frame that would
    // go beyond it is not decoded, and the frames end before it.
    static constexpr uint64_t kMostFrameBytes = uint64_t(64) << 20;

    // The frames of a folder (".png" and ".jpg" files directly inside it, in numeric name
    // order; unreadable ones skipped; within kMostFrameBytes), or nothing when `path` is no
    // folder.
    static std::optional<Images> getGiftImagesWithFilePath(const std::filesystem::path& path);

    static std::filesystem::path cacheDirectory();
    static std::string appVersion();
    static void clearCache();

    static const std::vector<GiftTypeInfo>& resourceList();
    // Forgets what this run learnt (the resource list, the cache check), as a new run starts.
    static void resetForNewRun();
};

// The error texts of a request.
namespace gift_errors {
inline constexpr const char* kNotFound = "未找到图片资源或者ID无效！";
inline constexpr const char* kCountRefused = "该礼物类型数量不符，不显示动画";
inline constexpr const char* kBadUrl = "无效的URL";
inline constexpr const char* kUnpackFailed = "解压失败!";
inline constexpr const char* kNoNetwork = "网络不可用，请检查！";
inline constexpr const char* kBadData = "数据异常";
} // namespace gift_errors
