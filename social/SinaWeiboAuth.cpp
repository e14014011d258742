#include "social/SinaWeiboAuth.h"

#include "service/ClientConfig.h"
#include "social/PlatformAuthRecord.h"

#include <nlohmann/json.hpp>

using namespace lumora;

std::shared_ptr<SinaWeiboAuth> SinaWeiboAuth::initWithDelegate(std::weak_ptr<SinaWeiBoLoginShareDelegate> delegate)
{
    auto auth = std::make_shared<SinaWeiboAuth>();
    auth->m_delegate = std::move(delegate);
    auth->m_session = SinaWeibo::create(ClientConfig::weiboAppKey(), auth);
    return auth;
}

void SinaWeiboAuth::TestShowLogin()
{
    if (auto userId = PlatformAuthRecord::usableId(kAuthDataKey, "UserIDKey")) {
        if (auto d = m_delegate.lock())
            d->SinaWeiBoAccountExist(*userId);
        return;
    }
    m_session->logOut();
    m_session->logIn();
}

void SinaWeiboAuth::sinaweiboDidLogIn()
{
    PlatformAuthRecord::store(kAuthDataKey, {{"AccessTokenKey", m_session->accessToken()},
                                             {"ExpirationDateKey", m_session->expirationDate()},
                                             {"UserIDKey", m_session->userID()},
                                             {"fefresh_token", m_session->refreshToken()}});
    if (auto d = m_delegate.lock())
        d->SinaWeiBoLoginOK(m_session->userID());
}

void SinaWeiboAuth::sinaweiboDidLogOut()
{
    if (auto d = m_delegate.lock())
        d->SinaWeiBoLogOut();
}

void SinaWeiboAuth::sinaweiboLogInDidCancel()
{
    if (auto d = m_delegate.lock())
        d->SinaWeiBoLoginCancel();
}

void SinaWeiboAuth::sinaweiboLogInDidFail(const std::string&)
{
    if (auto d = m_delegate.lock())
        d->SinaWeiBoLoginFail();
}
