#pragma once
#include "platform/ui/UIViewController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The main screens, made on first request by key and kept until the key is set to nil. A key
// names its screen's class with the first letter in lower case ("topViewController").
class ScreenRegistry {
public:
    using Screen = std::shared_ptr<lumora::UIViewController>;

    static const std::vector<std::string>& keys();
    static bool isKey(const std::string& key);

    // The kept screen, or a new one kept from now on; null for a key outside the registry.
    Screen show(const std::string& key);
    // Makes a new screen and keeps it under the key; null for a key outside the registry.
    Screen create(const std::string& key);
    // The kept screen without making one.
    Screen value(const std::string& key) const;
    // Keeps `screen` under the key; null drops the kept one. A dropped screen whose view is
    // still moving (sliding out) lives on until the movement has ended, so that the end of
    // its slide-out still reaches it.
    void setValue(const std::string& key, Screen screen);

private:
    static void keepWhileMoving(Screen screen);

    std::map<std::string, Screen> m_screens;
};
