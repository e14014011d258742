#pragma once
#include <string>

namespace lumora {

class UISearchBar;

// What a search bar tells its delegate; every method is optional.
class UISearchBarDelegate {
public:
    virtual ~UISearchBarDelegate() = default;
    virtual void searchBarTextDidBeginEditing(UISearchBar* searchBar) {}
    virtual void searchBarTextDidEndEditing(UISearchBar* searchBar) {}
    virtual void searchBarTextDidChange(UISearchBar* searchBar, const std::string& searchText) {}
    virtual void searchBarSearchButtonClicked(UISearchBar* searchBar) {}
};

} // namespace lumora
