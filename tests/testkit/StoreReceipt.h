#pragma once
// A purchase's receipt as the store stand-in writes it, signed, in Base64: what a client
// confirms at the payment host.
#include "platform/sdk/SKPaymentQueue.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <string>

namespace lumora::testkit {

// `signature` empty: the store's own signature over the transaction and the product.
inline std::string storeReceipt(const std::string& transactionId, const std::string& product = "com.lumora.2000coin",
                                const std::string& signature = {})
{
    const std::string text = nlohmann::json{{"transaction-id", transactionId}, {"product-id", product},
                                            {"signature", signature.empty() ? SKReceiptSignature(transactionId, product)
                                                                            : signature}}
                                 .dump();
    std::string encoded(4 * ((text.size() + 2) / 3) + 1, '\0');
    encoded.resize(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                   reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())));
    return encoded;
}

} // namespace lumora::testkit
