// The option table that the parser, the help and the manual page are made from: every
// option does its own thing, under its names only, and is documented in both texts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "core/scene/SceneConversion.h"
#include "cli/OptionDocs.h"
#include "cli/OptionTable.h"
#include "core/render/Scene.h"

namespace rendertest {
namespace {

std::string Dashed(std::string_view name) { return "--" + std::string(name); }

// Each flag, found by its name, changes the options, and no two change them alike: a flag
// whose handler set another flag's field (as a catch-all branch once did) fails here.
TEST(OptionTableTest, EveryFlagSetsAFieldOfItsOwn) {
    std::vector<std::pair<std::string, app::RenderOptions>> set;
    for (const app::OptionSpec& option : app::RenderOptionTable()) {
        if (!option.IsFlag()) continue;
        SCOPED_TRACE(option.Name);
        const app::OptionSpec* found = app::FindOption(option.Name);
        ASSERT_EQ(found, &option);
        app::RenderOptions options;
        std::string problem;
        ASSERT_TRUE(found->Apply("", options, problem)) << problem;
        EXPECT_FALSE(options == app::RenderOptions{}) << "changes nothing";
        for (const auto& [other, before] : set)
            EXPECT_FALSE(options == before) << "does what --" << other << " does";
        set.emplace_back(std::string(option.Name), options);
    }
    EXPECT_GE(set.size(), 2u);
}

TEST(OptionTableTest, NamesAreUniqueAndEveryOptionHasAHandler) {
    std::set<std::string_view> names;
    for (const app::OptionSpec& option : app::RenderOptionTable()) {
        EXPECT_NE(option.Apply, nullptr) << option.Name;
        EXPECT_FALSE(option.Text.empty()) << option.Name;
        EXPECT_TRUE(names.insert(option.Name).second) << option.Name << " twice";
        if (!option.Alias.empty()) EXPECT_TRUE(names.insert(option.Alias).second) << option.Alias << " twice";
    }
}

// Each panel field has an option, under its name and its alias, that sets that field.
TEST(OptionTableTest, EveryFieldOptionSetsItsField) {
    for (int field = 0; field < app::kSceneFieldCount; ++field) {
        const app::OptionSpec* option = app::FindOption(app::kSceneFields[field].Option);
        ASSERT_NE(option, nullptr) << app::kSceneFields[field].Option;
        std::vector<std::string_view> names{option->Name};
        if (!option->Alias.empty()) names.push_back(option->Alias);
        for (std::string_view name : names) {
            SCOPED_TRACE(name);
            app::RenderOptions options;
            std::string problem;
            ASSERT_TRUE(app::ParseRenderOptions({Dashed(name), "7.5"}, options, problem)) << problem;
            for (int other = 0; other < app::kSceneFieldCount; ++other)
                EXPECT_EQ(options.FieldTexts[other].has_value(), other == field) << other;
            EXPECT_EQ(options.FieldTexts[field].value_or(""), "7.5");
        }
    }
}

// The parser knows exactly the table's options: a value option without its value, a flag
// with one and a name not in the table are each refused with their own reason.
TEST(OptionTableTest, ParserRefusesWhatTheTableDoesNotAllow) {
    for (const app::OptionSpec& option : app::RenderOptionTable()) {
        SCOPED_TRACE(option.Name);
        app::RenderOptions options;
        std::string problem;
        if (option.IsFlag()) {
            EXPECT_FALSE(app::ParseRenderOptions({Dashed(option.Name) + "=1"}, options, problem));
            EXPECT_EQ(problem, Dashed(option.Name) + " takes no value");
        } else {
            EXPECT_FALSE(app::ParseRenderOptions({Dashed(option.Name)}, options, problem));
            EXPECT_EQ(problem, Dashed(option.Name) + " needs a value");
        }
    }
    for (const char* unknown : {"--light", "--two-side", "--", "--help2"}) {
        app::RenderOptions options;
        std::string problem;
        EXPECT_FALSE(app::ParseRenderOptions({unknown}, options, problem)) << unknown;
        EXPECT_EQ(problem, std::string("unknown option ") + unknown);
    }
}

// The help and the manual page name every option and alias of the table (the page writes
// hyphens as \-).
TEST(OptionTableTest, HelpAndManualPageListTheTable) {
    const std::string help = app::RenderHelpText();
    const std::string page = app::ManPageOptionSections();
    const auto troff = [](std::string_view name) {
        std::string out = "\\-\\-";
        for (char c : name) out += c == '-' ? std::string("\\-") : std::string(1, c);
        return out;
    };
    for (const app::OptionSpec& option : app::RenderOptionTable()) {
        for (std::string_view name : {option.Name, option.Alias}) {
            if (name.empty()) continue;
            const std::string typed = Dashed(name) + (option.IsFlag() ? "" : " " + std::string(option.Value));
            EXPECT_NE(help.find(typed), std::string::npos) << typed;
            EXPECT_NE(page.find("\\fB" + troff(name) + "\\fR"), std::string::npos) << name;
        }
        // A field's default comes from the panel's initial text.
        const int field = app::FieldOptionIndex(std::string(option.Name).c_str());
        if (field >= 0 && option.Text.find("{default}") != std::string_view::npos)
            EXPECT_NE(help.find(std::string("(") + app::kSceneFields[field].InitialText + ")"),
                      std::string::npos)
                << option.Name;
    }
    EXPECT_EQ(help.find("{default}"), std::string::npos);
    EXPECT_EQ(page.find("{default}"), std::string::npos);
}

// Options that set something in the scene do it through their edits, over the scene the
// command line starts from.
TEST(OptionTableTest, SceneEditsApplyOverTheStartingScene) {
    const auto sceneOf = [](const std::vector<std::string>& args) {
        app::RenderOptions options;
        std::string problem;
        EXPECT_TRUE(app::ParseRenderOptions(args, options, problem)) << problem;
        return app::RenderSceneOf(app::DocumentOf(options, 500));
    };
    const app::Scene plain = sceneOf({});
    EXPECT_FALSE(plain.LightBothSides);
    EXPECT_FALSE(plain.SkipUndefinedCells);
    const app::Scene both = sceneOf({"--skip-undefined", "--x", "r", "--two-sided"});
    EXPECT_TRUE(both.LightBothSides);
    EXPECT_TRUE(both.SkipUndefinedCells);
    EXPECT_EQ(both.X, "r");
}

// A command line is refused before any work when it writes nothing, or when its picture
// would go to a terminal.
TEST(OptionTableTest, OutputRefusals) {
    struct Case {
        std::vector<std::string> args;
        bool outIsTerminal;
        bool refused;
    };
    const Case cases[] = {
        {{"--example", "torus"}, false, true},
        {{"--two-sided", "--quiet", "--size", "64"}, false, true},
        {{"--out", "a.png"}, true, false},
        {{"--export", "m.obj"}, false, false},
        {{"--save-scene", "s.json"}, false, false},
        {{"--stats"}, false, false},
        {{"--out", "-"}, false, false},
        {{"--out", "-"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.outIsTerminal ? " on a terminal" : ""));
        app::RenderOptions options;
        std::string problem;
        ASSERT_TRUE(app::ParseRenderOptions(c.args, options, problem)) << problem;
        EXPECT_EQ(!app::OutputRefusal(options, c.outIsTerminal).empty(), c.refused);
    }
}

}  // namespace
}  // namespace rendertest
