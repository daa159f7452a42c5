/*
 * Builds the Save Picture dialog's first choice and reads the user's answer back into a
 * PictureSize. ReadPictureSize checks the size text, then the antialiasing, then their product
 * against the scene's limits, in that order. The first check that fails writes its message to
 * problem and returns false, leaving size as it was.
 */
#include "desktop/PictureSize.h"

#include "core/render/Antialias.h"

namespace app {

platform::PictureSizeChoice DefaultPictureSizeChoice() {
    platform::PictureSizeChoice choice;
    choice.SizeText = std::to_string(kShownPictureSize);
    choice.Sizes = {"500", "1000", "2000", "4000", "8000"};
    choice.Note = "500 saves the picture on screen. Any other size, from 16 to 8000, draws "
                  "the panel's scene again at that size. Antialiasing draws it at 2 to 4 "
                  "times the size and averages the samples of each pixel.";
    // One sample per pixel, so together with kShownPictureSize as the text, the first choice is
    // the picture on screen (IsShownPicture).
    choice.Antialias = 1;
    choice.MaxAntialias = kMaxAntialias;
    return choice;
}

namespace {

// Blanks and tabs off both ends.
std::string TrimmedSizeText(const std::string& text) {
    // Empty or all-blank text gives "", which ReadWholeNumber rejects; e.g. "  42\t" has first 2
    // and last 3, giving "42".
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A whole decimal number of digits only, at most max; false for anything else.
bool ReadWholeNumber(const std::string& text, int32_t max, int32_t& value) {
    // At most nine digits keep the int64 sum far from overflow before the max check; a sign, point
    // or inner blank fails the digit test, while "0016" reads as 16.
    if (text.empty() || text.size() > 9) return false;
    int64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
    }
    if (number > max) return false;
    value = static_cast<int32_t>(number);
    return true;
}

}  // namespace

bool ReadPictureSize(const platform::PictureSizeChoice& choice, PictureSize& size,
                     std::string& problem) {
    // Filled and checked here so that size is assigned only when every check has passed.
    PictureSize read;
    // The lower bound is checked after reading; the message quotes the text as typed, with its
    // blanks.
    if (!ReadWholeNumber(TrimmedSizeText(choice.SizeText), kMaxPictureSize, read.Size) ||
        read.Size < kMinPictureSize) {
        problem = "The picture size must be a whole number from " +
                  std::to_string(kMinPictureSize) + " to " + std::to_string(kMaxPictureSize) +
                  ", not \"" + choice.SizeText + "\"";
        return false;
    }
    if (choice.Antialias < 1 || choice.Antialias > kMaxAntialias) {
        problem = "The antialiasing must be from 1 to " + std::to_string(kMaxAntialias);
        return false;
    }
    read.Antialias = choice.Antialias;
    // Size is at most 8000 and Antialias at most 4, so the product cannot overflow; e.g. 4000 with
    // antialiasing 4 is 16000 and fails, while 2000 with 4 is 8000 and passes.
    if (read.Size * read.Antialias > kMaxDrawnPictureSize) {
        problem = "A picture of " + std::to_string(read.Size) + " pixels with antialiasing " +
                  std::to_string(read.Antialias) + " would be drawn at " +
                  std::to_string(read.Size * read.Antialias) + " pixels; at most " +
                  std::to_string(kMaxDrawnPictureSize) + " can be drawn. Choose a smaller "
                  "size or less antialiasing";
        return false;
    }
    size = read;
    return true;
}

}  // namespace app
