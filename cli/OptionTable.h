#pragma once
// The options of quorvane-render, one entry each: its names, its value, the group it is
// listed under, its description and its handler. The parser, --help and the manual page
// are all made from this table, so an option that is not in it does not exist.
//
// Adding an option: one entry in kOptions (OptionTable.cpp) and its handler. An option
// that sets something in the scene needs nothing more: its handler checks the value and
// adds a SceneEdit (CommandLine.h) that sets it in the scene document, e.g.
//     {"depth-test", "", "", Scenes, "...", SetDepthTest},
//     bool SetDepthTest(const std::string& value, RenderOptions& options, std::string&) {
//         AddEdit(options, [](SceneDocument& document, std::size_t surface,
//                             const std::string&) { ... }, value);
//         return true;
//     }
// (surface: the surface of the option's --surface group.)
// An option that writes a file of its own takes OptionRole::Output (so that a command
// line giving only it is not refused as writing nothing), a field in RenderOptions and its
// writer in RenderCommand.cpp. The parser, the help and the manual page follow by
// themselves; the value readers of OptionValues.h serve the handlers.
#include <span>
#include <string>
#include <string_view>

namespace app {

struct RenderOptions;

// The groups the help and the manual page list the options under, in this order.
enum class OptionGroup { Surface, Pictures, Animations, Meshes, Scenes, Reports };
inline constexpr OptionGroup kOptionGroups[] = {
    OptionGroup::Surface, OptionGroup::Pictures, OptionGroup::Animations,
    OptionGroup::Meshes,  OptionGroup::Scenes,   OptionGroup::Reports,
};
// "Surface and view", "Pictures", ...
std::string_view OptionGroupTitle(OptionGroup group);

// What an option does: reads value (empty for a flag) into options. False with a short
// problem ("--size takes a whole number from 16 to 8000") when the value is wrong.
using OptionHandler = bool (*)(const std::string& value, RenderOptions& options,
                               std::string& problem);

enum class OptionRole {
    Setting,  // changes what is drawn or how
    Output,   // names something the run writes: a command line needs one of these
};

struct OptionSpec {
    std::string_view Name;   // without "--"
    std::string_view Alias;  // another name for it, without "--"; empty when none
    std::string_view Value;  // what its value is called ("N", "FILE"); empty for a flag
    OptionGroup Group;
    // One paragraph for the help and the manual page. "{default}" stands for the panel's
    // initial text of the scene field the option sets.
    std::string_view Text;
    OptionHandler Apply;
    OptionRole Role = OptionRole::Setting;
    char Short = 0;  // a one-letter name used with a single "-", or 0

    bool IsFlag() const { return Value.empty(); }
};

// Every option, in the order the help lists them within their groups.
std::span<const OptionSpec> RenderOptionTable();

// The option called name (without "--") by its name or its alias; null when none is.
const OptionSpec* FindOption(std::string_view name);
// The option with this one-letter name; null when none has it.
const OptionSpec* FindShortOption(char letter);

}  // namespace app
