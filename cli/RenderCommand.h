#pragma once
// quorvane-render as a callable command: the arguments after the program's name in, the
// exit status out, and everything the program prints written to the two streams given.
// The program's main only hands it the process's streams; tests call it directly.
#include <ostream>
#include <string>
#include <vector>

namespace app {

// The exit statuses: done, the render or a file failed, the command line does not fit.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

class RenderCommand {
public:
    // out: standard output (pictures with --out -, --stats, --help, eval's value); err:
    // standard error (the progress bar, errors, usage).
    RenderCommand(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    // Whether the streams are terminals: the progress bar is drawn only on a terminal.
    bool OutIsTerminal = false;
    bool ErrIsTerminal = false;

    // Runs the command line; returns the exit status.
    int Run(const std::vector<std::string>& args);

private:
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace app
