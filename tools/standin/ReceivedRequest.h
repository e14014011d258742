#pragma once
#include <map>
#include <string>

namespace lumora {

// Form or query fields after form decoding: name -> value (the first of repeated names).
using FormFields = std::map<std::string, std::string>;

// The value of a field, "" when it is absent.
inline std::string fieldValue(const FormFields& fields, const std::string& name)
{
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

// A file part of a multipart upload.
struct ReceivedFile {
    std::string filename;
    std::string contentType;
    std::string content;
};

// One request as the stand-in service received it.
struct ReceivedRequest {
    std::string method;
    std::string path;
    FormFields fields;
    std::string body;
    std::map<std::string, ReceivedFile> files;
};

} // namespace lumora
