/*
 * Builds the usage, the --help text and the manual page's option sections from the option table,
 * so each option's names, value word and description are written once. Both long texts walk
 * kOptionGroups in order and, within each group, the table in its own order. Each description gets
 * its scene field's initial text in place of {default}. The help wraps descriptions to 88 columns
 * from column 24, and the manual page escapes them for troff.
 */
#include "cli/OptionDocs.h"

#include <cctype>
#include <string_view>

#include "cli/OptionTable.h"
#include "cli/CommandLine.h"
#include "core/render/Scene.h"

namespace app {

namespace {

// The help's width and the column the descriptions start in.
constexpr size_t kHelpWidth = 88;
constexpr size_t kTextColumn = 24;

// The option's text with "{default}" replaced by the initial text of its scene field.
std::string Description(const OptionSpec& option) {
    std::string text(option.Text);
    const size_t mark = text.find("{default}");
    if (mark == std::string::npos) return text;
    const int field = FieldOptionIndex(std::string(option.Name).c_str());
    // An option without a scene field gives -1, and its mark is replaced by nothing; 9 is the
    // length of {default}. Only the first mark is replaced.
    text.replace(mark, 9, field >= 0 ? kSceneFields[field].InitialText : "");
    return text;
}

// "--name VALUE, --alias VALUE", or "-h, --help".
std::string Names(const OptionSpec& option) {
    std::string names;
    if (option.Short != 0) names = std::string("-") + option.Short + ", ";
    const auto add = [&](std::string_view name) {
        names += "--";
        names += name;
        // A flag shows no value word after either of its names.
        if (!option.IsFlag()) {
            names += ' ';
            names += option.Value;
        }
    };
    add(option.Name);
    if (!option.Alias.empty()) {
        names += ", ";
        add(option.Alias);
    }
    return names;
}

// Words of text filled into lines of at most kHelpWidth, every line but the first starting
// at kTextColumn; the first continues after column.
std::string Fill(const std::string& text, size_t column) {
    std::string out;
    size_t at = column;
    size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view word(text.data() + start, end - start);
        // The first word is never moved to a new line. Otherwise, with the text reaching column
        // 30, a word of 60 letters would end at 91, beyond 88, so it starts a new line at column
        // 24.
        if (!first && at + 1 + word.size() > kHelpWidth) {
            out += '\n';
            out.append(kTextColumn, ' ');
            at = kTextColumn;
        } else if (!first) {
            out += ' ';
            ++at;
        }
        out += word;
        at += word.size();
        first = false;
        // Skips the space; after the last word start lands one past the text's end, which ends the
        // loop.
        start = end + 1;
    }
    return out;
}

// A text for troff: hyphens as minus signs (option names are typed with them), backslashes
// escaped, and a line never starting with a control character.
std::string Troff(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '-') out += "\\-";
        else if (c == '\\') out += "\\e";
        else out += c;
    }
    // A line starting with . or ' would be read as a request; \& is a zero-width character that
    // keeps it text.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string RenderUsageText() {
    return "usage: quorvane-render [--x EXPR] [--y EXPR] [--z EXPR] [--r-min N] ... [--texture FILE]\n"
           "                       [--size N] [--antialias K] [--background COLOUR] [--threads N]\n"
           "                       [--out FILE.png|.bmp|-] [--export FILE.obj|.stl|.ply]\n"
           "                       [--frames F --out PATTERN_%03d.png|FILE.webp|FILE.gif]\n"
           "                       [--export-solid FILE.stl|.3mf|.obj --thickness T [--print-size S]]\n"
           "                       [--domain-map FILE.png] [--show-crossings]\n"
           "                       [--stats] [--quiet]\n"
           "       quorvane-render eval EXPR R S\n"
           "       quorvane-render -h | --help | --version\n";
}

std::string RenderHelpText() {
    std::string help =
        "quorvane-render: draws the surface of the control panel without a display.\n"
        "\n"
        "The fields take their texts as typed into the panel and are read the way Start reads\n"
        "them; an option left out keeps the panel's initial text (shown in brackets).\n";
    for (const OptionGroup group : kOptionGroups) {
        help += '\n';
        help += OptionGroupTitle(group);
        help += ":\n";
        for (const OptionSpec& option : RenderOptionTable()) {
            if (option.Group != group) continue;
            std::string line = "  " + Names(option);
            // Names that leave fewer than two spaces before column 24 get a line of their own, and
            // the description starts on the next line at column 24. "  --alfa-view N, --view-angle
            // N" is 31 characters and goes alone, while "  --texture-window WxH" (22) shares its
            // line.
            if (line.size() + 2 > kTextColumn) {
                help += line + '\n';
                line.clear();
            }
            // Pads the names to column 24, or fills the emptied line with spaces, so every
            // description starts in the same column.
            line.resize(kTextColumn, ' ');
            help += line + Fill(Description(option), kTextColumn) + '\n';
        }
    }
    help +=
        "\n"
        "quorvane-render eval EXPR R S\n"
        "                        prints the value of one expression at r = R and s = S, or the\n"
        "                        error it gives there\n"
        "\n"
        "An option's value may follow as the next argument or after \"=\".\n"
        "Errors are one line on standard error: quorvane-render: WHAT: REASON.\n"
        "Exit status: 0 done; 1 the render or a file failed (nothing half-written is left);\n"
        "2 the command line does not fit this usage (also when it is empty, or when it\n"
        "would write nothing: give --out, --export, --save-scene or --stats).\n";
    return help;
}

std::string ManPageOptionSections() {
    std::string page;
    for (const OptionGroup group : kOptionGroups) {
        page += ".SH " + Upper(OptionGroupTitle(group)) + '\n';
        for (const OptionSpec& option : RenderOptionTable()) {
            if (option.Group != group) continue;
            page += ".TP\n";
            const auto name = [&](std::string_view text) {
                // \fB and \fR switch to bold and back to roman, and \fI to italic for the value
                // word; the dashes are escaped so they print as minus signs.
                page += "\\fB\\-\\-" + Troff(text) + "\\fR";
                if (!option.IsFlag()) page += " \\fI" + Troff(option.Value) + "\\fR";
            };
            if (option.Short != 0) page += std::string("\\fB\\-") + option.Short + "\\fR, ";
            name(option.Name);
            if (!option.Alias.empty()) {
                page += ", ";
                name(option.Alias);
            }
            std::string text = Description(option);
            // A sentence in the page; "x(r,s)" keeps its letter.
            if (text.size() > 1 && text[1] != '(')
                text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
            if (!text.empty() && text.back() != '.') text += '.';
            page += '\n' + Troff(text) + '\n';
        }
    }
    return page;
}

}  // namespace app
