// Makes quorvane-render's manual page: the page's fixed parts (configured with the version
// and date) with its option sections written from the command line's option table at the
// marked line, so that the page lists exactly the options the program takes.
//   make_man_page TEMPLATE PAGE
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cli/OptionDocs.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_man_page TEMPLATE PAGE\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "make_man_page: cannot read " << argv[1] << '\n';
        return 1;
    }
    const std::string marker = ".\\\" The option sections are made here from the option table.";
    std::ostringstream page;
    bool marked = false;
    for (std::string line; std::getline(in, line);) {
        if (line == marker) {
            page << app::ManPageOptionSections();
            marked = true;
        } else {
            page << line << '\n';
        }
    }
    if (!marked) {
        std::cerr << "make_man_page: " << argv[1] << " has no line for the options\n";
        return 1;
    }
    // Written under another name first, so that a failed run leaves no half page.
    const std::string temporary = std::string(argv[2]) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << page.str();
        if (!out.flush()) {
            std::cerr << "make_man_page: cannot write " << temporary << '\n';
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[2]) != 0) {
        std::cerr << "make_man_page: cannot rename " << temporary << '\n';
        return 1;
    }
    return 0;
}
