#pragma once
#include "platform/sdk/QQOAuth.h"

#include <memory>
#include <string>

// What the QQ login wrapper tells its owner; every method is optional.
class TecentLoginShareDelegate {
public:
    virtual ~TecentLoginShareDelegate() = default;
    // A stored authorisation is still usable.
    virtual void TecentAccountExist(const std::string& openId) {}
    // A fresh authorisation.
    virtual void TecentLoginLoginOK(const std::string& openId) {}
    virtual void TecentLoginLogCancel(bool cancelled) {}
    virtual void TeecentHaveNotNetWork() {}
    virtual void TecentLoginLogOut() {}
};

// The QQ login: a stored authorisation under `TecentAuthData` answers at once; otherwise the
// QQ session is asked and a granted authorisation is stored.
class TecentShareAuth : public lumora::QQSessionDelegate, public std::enable_shared_from_this<TecentShareAuth> {
public:
    static constexpr const char* kAuthDataKey = "TecentAuthData";

    static std::shared_ptr<TecentShareAuth> initWithDelegate(std::weak_ptr<TecentLoginShareDelegate> delegate);

    void Logout();
    void TestShowLogin();

    void qqDidLogin() override;
    void qqDidNotLogin(bool cancelled) override;
    void qqDidNotNetWork() override;
    void qqDidLogout() override;

private:
    std::weak_ptr<TecentLoginShareDelegate> m_delegate;
    std::shared_ptr<lumora::QQOAuth> m_session;
};
