// The frames of an unpacked gift folder, decoded within a bound on the memory they take.
#include "gifts/GiftManager.h"

#include "platform/archive/NumericNameOrder.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ImageDecoder.h"
#include "platform/ui/UIImage.h"

using namespace lumora;

namespace {

constexpr uint64_t kBytesPerPixel = 4;

bool isFrameName(const std::string& name) { return name.ends_with(".png") || name.ends_with(".jpg"); }

} // namespace

// Gives nothing when the folder cannot be listed, but an empty list when it holds no usable frame.
// Unreadable pictures are skipped.
std::optional<GiftManager::Images> GiftManager::getGiftImagesWithFilePath(const std::filesystem::path& path)
{
    auto names = filesInNumericOrder(path);
    if (!names)
        return std::nullopt;
    Images images;
    uint64_t left = kMostFrameBytes;
    for (const auto& name : *names) {
        if (!isFrameName(name))
            continue;
        auto bytes = readWholeFile(path / name);
        // The size is read before decoding, so a picture beyond the bound is never decoded here.
        auto size = bytes ? ImageDecoder::pixelSize(*bytes) : std::nullopt;
        if (!size)
            continue;
        // Widened first, so the product is computed in 64 bits: 1000 by 500 pixels take 2,000,000
        // bytes.
        const uint64_t decoded = uint64_t(size->width) * size->height * kBytesPerPixel;
        if (decoded > left) {
            Log::write("gift frames of " + path.filename().string() + " end at " + name + ": beyond " +
                       std::to_string(kMostFrameBytes >> 20) + " MB decoded");
            // Stops rather than skips, so the frames kept are an unbroken start of the sequence.
            break;
        }
        if (auto image = UIImage::imageWithContentsOfFile((path / name).string())) {
            // Only a picture that decoded uses up the budget.
            left -= decoded;
            images.push_back(std::move(image));
        }
    }
    return images;
}
