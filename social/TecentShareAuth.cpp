#include "social/TecentShareAuth.h"

#include "platform/foundation/UserDefaults.h"
#include "service/ClientConfig.h"
#include "social/PlatformAuthRecord.h"

#include <nlohmann/json.hpp>

using namespace lumora;

std::shared_ptr<TecentShareAuth> TecentShareAuth::initWithDelegate(std::weak_ptr<TecentLoginShareDelegate> delegate)
{
    auto auth = std::make_shared<TecentShareAuth>();
    auth->m_delegate = std::move(delegate);
    auth->m_session = QQOAuth::create(ClientConfig::qqAppId(), auth);
    return auth;
}

void TecentShareAuth::Logout() { m_session->logout(weak_from_this()); }

void TecentShareAuth::TestShowLogin()
{
    if (auto openId = PlatformAuthRecord::usableId(kAuthDataKey, "OpenIDKey")) {
        if (auto d = m_delegate.lock())
            d->TecentAccountExist(*openId);
        return;
    }
    m_session->authorize({"get_user_info", "add_share"}, false);
}

void TecentShareAuth::qqDidLogin()
{
    PlatformAuthRecord::store(kAuthDataKey, {{"AccessTokenKey", m_session->accessToken()},
                                             {"ExpirationDateKey", m_session->expirationDate()},
                                             {"OpenIDKey", m_session->openId()}});
    if (auto d = m_delegate.lock())
        d->TecentLoginLoginOK(m_session->openId());
}

void TecentShareAuth::qqDidNotLogin(bool cancelled)
{
    if (auto d = m_delegate.lock())
        d->TecentLoginLogCancel(cancelled);
}

void TecentShareAuth::qqDidNotNetWork()
{
    if (auto d = m_delegate.lock())
        d->TeecentHaveNotNetWork();
}

void TecentShareAuth::qqDidLogout()
{
    UserDefaults::standardUserDefaults().removeObjectForKey(kAuthDataKey);
    if (auto d = m_delegate.lock())
        d->TecentLoginLogOut();
}
