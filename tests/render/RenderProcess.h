/*
 * Starts a program directly through posix_spawn, with its argument list built from strings, and
 * waits for it to end before returning its exit code and output in a ProcessResult. RunProgram
 * sends standard output and standard error to stdout.txt and stderr.txt in the given folder,
 * truncating them on each run, and reads both back once the child has ended. RunRendererOnTerminal
 * gives standard output to a pseudo-terminal and reads it while the child runs. RunRenderer is
 * RunProgram aimed at RendererPath. The folder must already exist, and runs that share a folder
 * overwrite each other's files.
 */
#pragma once
// Runs the quorvane-render executable with arguments, no shell in between, and collects
// its exit code, standard output and standard error.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The child gets this process's environment through this pointer.
extern char** environ;

namespace rendertest {

struct ProcessResult {
    // This stays -1 when the spawn fails or the child ends by a signal.
    int exitCode = -1;  // -1 when it did not end normally
    std::string out;
    std::string err;
};

// QUORVANE_BIN_DIR must be a string macro defined by the build; for "/b" the result is
// "/b/quorvane-render".
inline std::string RendererPath() { return std::string(QUORVANE_BIN_DIR) + "/quorvane-render"; }

// A missing or empty file gives an empty string.
inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs program; standard output and error go to files in folder.
inline ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::filesystem::path& folder) {
    const std::string outPath = (folder / "stdout.txt").string();
    const std::string errPath = (folder / "stderr.txt").string();
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers lead into the strings of all, so all must not change until the spawn has
    // returned.
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ProcessResult result;
    // posix_spawn does no PATH search, so program must be a path; it reports failure by its return
    // value.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        result.err = "cannot start " + all[0];
        return result;
    }
    int status = 0;
    // The output is read only after the child ends; files, unlike pipes, never block a child that
    // writes a lot.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.out = ReadWholeFile(outPath);
    result.err = ReadWholeFile(errPath);
    return result;
}

// Runs the build's quorvane-render with its standard output on a terminal (a
// pseudo-terminal whose other end this process reads) and standard error in a file.
inline ProcessResult RunRendererOnTerminal(const std::vector<std::string>& args,
                                           const std::filesystem::path& folder) {
    ProcessResult result;
    // O_NOCTTY keeps the terminal from becoming this process's controlling terminal.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        result.err = "no pseudo-terminal";
        return result;
    }
    // ptsname returns a static buffer, so its text is copied at once.
    const std::string terminal = ptsname(master);
    const std::string errPath = (folder / "stderr.txt").string();
    std::vector<std::string> all{RendererPath()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, terminal.c_str(), O_WRONLY | O_NOCTTY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        close(master);
        result.err = "cannot start " + all[0];
        return result;
    }
    // The terminal is read while the program runs, so that it never waits for room there.
    int status = 0;
    // Each pass waits up to 50 ms for output and loops again while there is any. The end of the
    // child is checked only when nothing was read. After the child has ended, one more pass reads
    // what is left before the loop stops.
    for (bool ended = false;;) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 50) > 0 && (ready.revents & POLLIN) != 0) {
            char buffer[4096];
            // A read that gives nothing or an error falls through to the check of the child's end.
            const ssize_t got = read(master, buffer, sizeof buffer);
            if (got > 0) {
                result.out.append(buffer, static_cast<size_t>(got));
                continue;
            }
        }
        if (ended) break;
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    close(master);
    // The status is filled only when waitpid has reported this child.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.err = ReadWholeFile(errPath);
    return result;
}

// Runs the build's quorvane-render.
inline ProcessResult RunRenderer(const std::vector<std::string>& args,
                                 const std::filesystem::path& folder) {
    return RunProgram(RendererPath(), args, folder);
}

}  // namespace rendertest
