#pragma once
// Draws a view to a PNG in the test's home, copied to $LUMORA_KEEP_RENDERS when set, for a look.
#include "platform/foundation/AppFolders.h"
#include "platform/ui/ViewRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline void keepRender(lumora::UIView& view, const std::string& name)
{
    const auto path = lumora::AppFolders::home() / name;
    ASSERT_TRUE(lumora::ViewRenderer::renderToPNG(view, path.string()));
    if (const char* keep = std::getenv("LUMORA_KEEP_RENDERS"))
        std::filesystem::copy_file(path, std::filesystem::path(keep) / name,
                                   std::filesystem::copy_options::overwrite_existing);
}
