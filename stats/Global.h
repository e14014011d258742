#pragma once
#include <string>

// The kit's record of the statistics host's root, given at start. Nothing reads it back in this
// client: the posts take the host from the client's configuration.
class Global {
public:
    // Keeps the root and logs it.
    static void setBaseURL(const std::string& url);
    static std::string getBaseURL();
};
