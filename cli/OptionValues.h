#pragma once
// Readers of option values: whole counts, sizes, numbers and file extensions.
#include <string>

namespace app {

// A whole decimal number from 0 to max, digits only.
bool ReadCount(const std::string& text, int max, int& value);

// WxH (or WXH), two whole numbers up to 100000.
bool ReadSize(const std::string& text, int& width, int& height);

// A number as the panel reads its fields, refusing malformed text and numbers beyond the
// range of a 64-bit float.
bool ReadNumber(const std::string& text, double& value);

}  // namespace app
