#pragma once
// Writes a compiled program as a readable list of its items, so that tests can compare
// programs with the lists the language's rules give: numbers by value, variables and
// operators by their character, code bytes by their number ("2,3,^,2,^", "X,200,2,^").
#include <cstdio>
#include <string>

#include "core/expression/ExpressionCode.h"

inline std::string ProgramText(const graph3d::PostfixProgram& program) {
    std::string text;
    for (const graph3d::PostfixItem& item : program.Items) {
        if (item.Symbol == '%') break;
        if (!text.empty()) text += ',';
        if (item.Symbol == '$') {
            char buffer[40];
            std::snprintf(buffer, sizeof buffer, "%.17g", item.Value);
            text += buffer;
        } else if (item.Symbol >= 128) {
            text += std::to_string(item.Symbol);
        } else {
            text += static_cast<char>(item.Symbol);
        }
    }
    return text;
}

// A CodeString with its code bytes written as <n>, for readable comparisons.
inline std::string CodeText(const std::string& code) {
    std::string text;
    for (char c : code) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 128) text += "<" + std::to_string(byte) + ">";
        else text += c;
    }
    return text;
}
