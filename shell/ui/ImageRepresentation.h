#pragma once
#include "platform/ui/UIImage.h"

#include <cstdint>
#include <vector>

// The encoded bytes of an image's pixels; empty when it cannot be encoded.
namespace ImageRepresentation {

std::vector<uint8_t> png(const lumora::UIImage& image);
// Quality from 0 (smallest file) to 1. Transparent pixels come out as over black.
std::vector<uint8_t> jpeg(const lumora::UIImage& image, double quality);

} // namespace ImageRepresentation
