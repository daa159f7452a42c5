#pragma once
// Runs quorvane-render's command in this process, its standard streams caught as texts.
#include <sstream>
#include <string>
#include <vector>

#include "cli/RenderCommand.h"

namespace rendertest {

struct CommandRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// outTerminal, errTerminal: whether the command is told that its streams are terminals.
inline CommandRun RunCommand(const std::vector<std::string>& args, bool outTerminal = false,
                             bool errTerminal = false) {
    std::ostringstream out;
    std::ostringstream err;
    app::RenderCommand command(out, err);
    command.OutIsTerminal = outTerminal;
    command.ErrIsTerminal = errTerminal;
    CommandRun run;
    run.exitCode = command.Run(args);
    run.out = out.str();
    run.err = err.str();
    return run;
}

}  // namespace rendertest
