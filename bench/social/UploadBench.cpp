// An album photo upload against the stand-in service on loopback: a picked 1 MB JPEG, from the
// tap on the whole-picture button until the service's answer has closed the screen (the PNG
// encoding, the multipart POST on the background queue and the reply handed back).
#include "bench/accounts/StandinClient.h"
#include "social/UploadPicEditViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/testing/Touches.h"
#include "shell/ui/ImageRepresentation.h"
#include "tests/service/DemoLogin.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

using namespace lumora;

namespace {

constexpr auto kWait = std::chrono::seconds(20);

struct Closed : LoginRefresh {
    void uploadPhotoReloadData() override { ++count; }
    int count = 0;
};

// A camera-sized JPEG of about 1 MB: tiles of noise, which JPEG keeps large and which the PNG
// sent for it shrinks below the upload's limit.
std::vector<uint8_t> pickedJpeg()
{
    const int width = 1024, height = 1024, tile = 64;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            uint32_t state = uint32_t((y % tile) * tile + x % tile) * 2654435761u;
            row[x] = 0xff000000u | (state >> 8);
        }
    }
    cairo_surface_mark_dirty(surface);
    auto image = UIImage::imageWithSurface(surface, 1);
    cairo_surface_destroy(surface);
    return ImageRepresentation::jpeg(*image, 0.93);
}

struct Client {
    StandinService service;
    std::shared_ptr<UIImage> picked;
    size_t jpegBytes = 0;
    bool ready = false;

    Client()
    {
        if (!pointClientAtStandin(service, "lumora-upload-bench"))
            return;
        const auto jpeg = pickedJpeg();
        jpegBytes = jpeg.size();
        picked = UIImage::imageWithData(jpeg);
        ready = logInDemoUser(kWait) && picked;
    }
};

Client& client()
{
    static Client shared;
    return shared;
}

void BM_UploadOfAPickedJpegFromTapToAnswer(benchmark::State& state)
{
    if (!client().ready)
        return state.SkipWithError("the stand-in service did not start");
    auto closed = std::make_shared<Closed>();
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = std::make_shared<UploadPicEditViewController>();
        screen->setImage(client().picked);
        screen->setIsPhoto(true);
        screen->setPhotoRefresh(closed);
        screen->view();
        const int before = closed->count;
        state.ResumeTiming();

        uitest::tap(*screen->allBtn);
        if (!RunLoop::main().runUntil([&] { return closed->count == before + 1; }, kWait))
            return state.SkipWithError("the upload was not answered");
    }
    state.counters["jpeg_bytes"] = double(client().jpegBytes);
    state.counters["png_bytes"] = double(ImageRepresentation::png(*client().picked).size());
}
BENCHMARK(BM_UploadOfAPickedJpegFromTapToAnswer)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
