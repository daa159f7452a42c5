/*
 * Turns option text into values: ReadSize splits at the first x or X and reads each side with
 * ReadCount, which takes digits only, and ReadNumber reads text the way the panel does.
 */
#include "cli/OptionValues.h"

#include <cctype>
#include <exception>

#include "platform/base/NumberText.h"

namespace app {

bool ReadCount(const std::string& text, int max, int& value) {
    // Nine digits at most keeps the number below int's range before it is compared with max.
    if (text.empty() || text.size() > 9) return false;
    long long number = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        number = number * 10 + (c - '0');
    }
    if (number > max) return false;
    value = static_cast<int>(number);
    return true;
}

bool ReadSize(const std::string& text, int& width, int& height) {
    // With "10x20x30" the height text is "20x30", which fails the digit check.
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    // Larger windows cannot be walked anyway: the walk holds 432000 cells.
    constexpr int kLargest = 100000;
    return ReadCount(text.substr(0, x), kLargest, width) &&
           ReadCount(text.substr(x + 1), kLargest, height);
}

bool ReadNumber(const std::string& text, double& value) {
    int errorPos = 0;
    try {
        value = platform::TextToNumber(text, errorPos);
    } catch (const std::exception&) {
        return false;  // beyond the range of a 64-bit float
    }
    // A nonzero errorPos means the text was malformed.
    return errorPos == 0;
}

}  // namespace app
