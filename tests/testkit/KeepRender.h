#pragma once
// Draws a view to a PNG in the test's home, copied to $LUMORA_KEEP_RENDERS when set, for a look.
#include "platform/foundation/AppFolders.h"
#include "platform/ui/ViewRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

inline void keepPNG(const std::string& name, const std::function<bool(const std::string&)>& write)
{
    const auto path = lumora::AppFolders::home() / name;
    ASSERT_TRUE(write(path.string()));
    if (const char* keep = std::getenv("LUMORA_KEEP_RENDERS"))
        std::filesystem::copy_file(path, std::filesystem::path(keep) / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

inline void keepRender(lumora::UIView& view, const std::string& name)
{
    keepPNG(name, [&](const std::string& path) { return lumora::ViewRenderer::renderToPNG(view, path); });
}

// The whole screen: every visible window.
inline void keepScreenRender(const std::string& name)
{
    keepPNG(name, [](const std::string& path) { return lumora::ViewRenderer::renderScreenToPNG(path); });
}
