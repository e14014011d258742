#pragma once
#include <string>
#include <string_view>

// The host (with its port, when it has one) of the service's web root: the links of the
// client's own scheme name it, and the pages that may read the user's data come from it.
std::string serviceWebHost();

// The host and port of an absolute address ("scheme://host:port/..."), lower-cased; empty
// when the address has none.
std::string urlHost(std::string_view url);
