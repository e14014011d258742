#pragma once
#include <string>

// What the Weibo wrapper tells its owner; every method is optional.
class SinaWeiBoLoginShareDelegate {
public:
    virtual ~SinaWeiBoLoginShareDelegate() = default;
    // A stored authorisation is usable: no login page was shown.
    virtual void SinaWeiBoAccountExist(const std::string& userId) {}
    // A fresh login.
    virtual void SinaWeiBoLoginOK(const std::string& userId) {}
    virtual void SinaWeiBoLogout() {}
    virtual void SinaWeiBoLoginCancel() {}
    virtual void SinaWeiBoLoginFail() {}
    // A status post ended: 1 and "分享微博成功！", or 0 and "分享微博失败！".
    virtual void ShareSinaWeiboResult(int result, const std::string& desc) {}
};
