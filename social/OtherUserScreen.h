#pragma once
#include "shell/ui/RootViewController.h"

#include <string>

// A screen of one user's photos or messages: whose they are, and whether they are another
// user's (no uploads or deletions then).
class OtherUserScreen : public RootViewController {
public:
    void setUserID(const std::string& userId) { m_userId = userId; }
    const std::string& userID() const { return m_userId; }
    void setIsOther(bool isOther) { m_isOther = isOther; }
    bool isOther() const { return m_isOther; }

private:
    std::string m_userId;
    bool m_isOther = false;
};
