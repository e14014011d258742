/*
 * Drives a search bar in a key window with simulated typing and checks what reaches its delegate.
 * The recorder appends each callback to one log, so the final comparison covers order as well as
 * content. The bar's subviews are checked first, then typing and the return key run through the
 * field.
 */
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Typing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumora;

namespace {

struct SearchBarRecorder : UISearchBarDelegate {
    std::vector<std::string> log;
    void searchBarTextDidBeginEditing(UISearchBar*) override { log.push_back("begin"); }
    void searchBarTextDidEndEditing(UISearchBar*) override { log.push_back("end"); }
    void searchBarTextDidChange(UISearchBar*, const std::string& text) override { log.push_back("text " + text); }
    void searchBarSearchButtonClicked(UISearchBar* bar) override
    {
        log.push_back("search " + bar->text());
        // Giving up first responder in this callback is what ends editing, so "end" lands after
        // "search" in the log.
        bar->searchField()->resignFirstResponder();
    }
};

TEST(SearchBar, ExposesItsFieldAndBackgroundAndPassesTypingAndTheSearchKeyToItsDelegate)
{
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 568));
    window->makeKeyAndVisible();
    auto bar = std::make_shared<UISearchBar>(CGRectMake(0, 20, 320, 44));
    window->addSubview(bar);
    auto delegate = std::make_shared<SearchBarRecorder>();
    bar->setDelegate(delegate);
    bar->setPlaceholder("搜索");

    EXPECT_EQ(bar->searchField()->placeholder(), "搜索");
    EXPECT_EQ(bar->searchField()->superview(), bar.get());
    EXPECT_EQ(bar->backgroundView()->superview(), bar.get());
    EXPECT_EQ(bar->backgroundView()->frame(), bar->bounds());
    EXPECT_EQ(bar->searchField()->returnKeyType(), UIReturnKeySearch);

    uitest::type(*bar->searchField(), "歌😀");
    bar->searchField()->pressReturn();

    EXPECT_EQ(bar->text(), "歌😀");
    // The change callback carries the whole text so far, not the typed character: "歌" first, then
    // "歌😀".
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"begin", "text 歌", "text 歌😀", "search 歌😀", "end"}));
}

} // namespace
