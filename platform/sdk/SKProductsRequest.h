#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lumora {

// A product the store sells, as its information request describes it.
struct SKProduct {
    std::string productIdentifier;
    std::string localizedTitle;
};

struct SKProductsResponse {
    std::vector<SKProduct> products;
    std::vector<std::string> invalidProductIdentifiers;
};

class SKProductsRequest;

class SKProductsRequestDelegate {
public:
    virtual ~SKProductsRequestDelegate() = default;
    virtual void productsRequestDidReceiveResponse(SKProductsRequest& request, const SKProductsResponse& response) = 0;
};

// A request for the information of products. The stand-in store sells the coin products
// ("<prefix>.<N>coin", titled "<N>星币") and answers on the main loop, on a later turn; a
// cancelled request answers nothing.
class SKProductsRequest : public std::enable_shared_from_this<SKProductsRequest> {
public:
    explicit SKProductsRequest(std::set<std::string> productIdentifiers);

    void setDelegate(std::weak_ptr<SKProductsRequestDelegate> delegate) { m_delegate = std::move(delegate); }
    void start();
    void cancel() { m_cancelled = true; }

    // What the stand-in store answers for these identifiers.
    static SKProductsResponse responseFor(const std::set<std::string>& productIdentifiers);

private:
    std::set<std::string> m_productIdentifiers;
    std::weak_ptr<SKProductsRequestDelegate> m_delegate;
    bool m_cancelled = false;
};

} // namespace lumora
