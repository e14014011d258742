/*
 * Sorts the requested product identifiers into sellable products and invalid ones, then hands the
 * result to a weakly held delegate from a block queued on the main queue.
 */
#include "platform/sdk/SKProductsRequest.h"

#include "platform/foundation/DispatchQueue.h"

namespace lumora {

SKProductsRequest::SKProductsRequest(std::set<std::string> productIdentifiers)
    : m_productIdentifiers(std::move(productIdentifiers))
{
}

SKProductsResponse SKProductsRequest::responseFor(const std::set<std::string>& productIdentifiers)
{
    SKProductsResponse response;
    for (const auto& identifier : productIdentifiers) {
        // Without a dot, rfind gives npos and adding 1 wraps to 0, so the whole identifier is
        // tested. "a.b.60coin" gives "60coin", two digits and the title "60星币"; "coin" and "60"
        // are invalid.
        const std::string suffix = identifier.substr(identifier.rfind('.') + 1);
        const size_t digits = suffix.find_first_not_of("0123456789");
        if (digits == 0 || digits == std::string::npos || suffix.substr(digits) != "coin")
            response.invalidProductIdentifiers.push_back(identifier);
        else
            response.products.push_back({identifier, suffix.substr(0, digits) + "星币"});
    }
    return response;
}

void SKProductsRequest::start()
{
    // The block shares ownership, so the request must already be held by a shared_ptr.
    // Cancellation is read when the block runs, so cancelling after start still works.
    DispatchQueue::main()->async([self = shared_from_this()] {
        auto delegate = self->m_delegate.lock();
        if (!delegate || self->m_cancelled)
            return;
        delegate->productsRequestDidReceiveResponse(*self, responseFor(self->m_productIdentifiers));
    });
}

} // namespace lumora
