/*
 * Checks two decisions behind putting a frame in the window: whether GL presents it, judged from
 * the renderer's name, and which bands of rows differ from the frame before. Each test walks a
 * table of cases, and the two share no state.
 */
#include "platform/ui/display/ChangedRows.h"
#include "platform/ui/display/WindowPresenting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumora;

namespace {

TEST(WindowPresenting, AGlThatRendersOnTheCpuOrNoGlAtAllLeavesGlOutOfTheWindow)
{
    // The AMD name contains "LLVM" just as llvmpipe's does, yet must give GlTexture, so that word
    // alone cannot mark a renderer as running on the CPU.
    const std::pair<std::string, WindowPresenting> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", WindowPresenting::WindowSurface},
        {"softpipe", WindowPresenting::WindowSurface},
        {"Software Rasterizer (swrast)", WindowPresenting::WindowSurface},
        {"", WindowPresenting::WindowSurface},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", WindowPresenting::GlTexture},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", WindowPresenting::GlTexture},
        {"NVIDIA GeForce GTX 1650/PCIe/SSE2", WindowPresenting::GlTexture},
    };
    for (const auto& [renderer, expected] : cases)
        EXPECT_EQ(presentingFor(GlesContext::glOf(renderer)), expected) << renderer;
}

// Frames of 6 rows of 4 bytes; each case changes some rows of the second.
TEST(ChangedRows, FindsTheBandsThatChangedAndJoinsThoseCloseTogether)
{
    struct Case {
        std::vector<int> changed;
        int join;
        std::vector<RowBand> bands;
    };
    // A band is its first row and its row count. Two bands join when fewer than `join` unchanged
    // rows lie between them: rows 0 and 5 have four between, so join 4 keeps them apart and join 5
    // gives {0, 6}.
    const Case cases[] = {
        {{}, 1, {}},
        {{0}, 1, {{0, 1}}},
        {{5}, 1, {{5, 1}}},
        {{1, 2, 4}, 1, {{1, 2}, {4, 1}}},
        {{1, 2, 4}, 2, {{1, 4}}},
        {{0, 5}, 4, {{0, 1}, {5, 1}}},
        {{0, 5}, 5, {{0, 6}}},
        {{0, 1, 2, 3, 4, 5}, 1, {{0, 6}}},
    };
    constexpr int kStride = 4, kHeight = 6;
    for (const auto& c : cases) {
        std::vector<uint8_t> before(kStride * kHeight, 7), now = before;
        for (int row : c.changed)
            now[row * kStride + 3] = 8; // the last byte of the row: a change anywhere counts
        const auto bands = changedRows(before.data(), now.data(), kStride, kHeight, c.join);
        EXPECT_EQ(bands, c.bands) << "first changed row " << (c.changed.empty() ? -1 : c.changed.front())
                                  << ", join " << c.join;
    }
}

} // namespace
