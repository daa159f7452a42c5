#pragma once
// The texts made from the option table: the usage, the help and the manual page's option
// sections.
#include <string>

namespace app {

// The short usage, printed after a command line that does not fit and without arguments.
std::string RenderUsageText();

// The text of --help: every option of the table by group, then eval and the conventions.
std::string RenderHelpText();

// The manual page's sections for the options, in troff: one section per group, one tagged
// paragraph per option.
std::string ManPageOptionSections();

}  // namespace app
