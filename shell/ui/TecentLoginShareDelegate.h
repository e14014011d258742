#pragma once
#include <string>

// What the QQ wrapper tells its owner; every method is optional.
class TecentLoginShareDelegate {
public:
    virtual ~TecentLoginShareDelegate() = default;
    // A stored authorisation is usable: no authorisation was asked for.
    virtual void TecentAccountExist(const std::string& openId) {}
    // A fresh authorisation.
    virtual void TecentLoginLoginOK(const std::string& openId) {}
    // The authorisation did not complete; `cancelled` when the user turned it down.
    virtual void TecentLoginLogCancel(bool cancelled) {}
    virtual void TeecentHaveNotNetWork() {}
    virtual void TecentLoginLogOut() {}
};
