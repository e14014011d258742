#pragma once
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// One part of a multipart/form-data body.
struct MultipartPart {
    std::string name;
    std::string filename; // empty for a text field
    std::string contentType;
    std::string content;
};

// The parts of a multipart/form-data body whose Content-Type header is `contentType`. The close
// delimiter may end the body or be followed by a line end and an epilogue, as RFC 2046 allows
// (the client's uploads end right after it). Nothing for a body that is not such a form.
std::optional<std::vector<MultipartPart>> parseMultipartBody(const std::string& contentType, const std::string& body);

} // namespace lumora
