#pragma once
// The texts of the Help menu: the expression language on one page, and About.
#include <string>

namespace app {

// Simple HTML: the variables, constants, operators with their precedence, the functions,
// and examples to copy.
std::string ExpressionsHelpPage();

// The program's name, version and the libraries it is made with, with their licences.
std::string AboutPage(const std::string& version);

}  // namespace app
