#pragma once
// A file's bytes read whole, and text written as a file's bytes: the tests' fixtures and
// the files the programs wrote, compared byte for byte.
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

inline std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteFileText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace testsupport
