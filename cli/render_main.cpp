// quorvane-render: the command (RenderCommand) on the process's standard streams.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/RenderCommand.h"

int main(int argc, char** argv) {
    app::RenderCommand command(std::cout, std::cerr);
    command.OutIsTerminal = isatty(STDOUT_FILENO) != 0;
    command.ErrIsTerminal = isatty(STDERR_FILENO) != 0;
    return command.Run(std::vector<std::string>(argv + 1, argv + argc));
}
