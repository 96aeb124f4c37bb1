#pragma once
// `reportflow serve` for the tests: the program started in a scratch
// folder (the folder it publishes) with a free port, its address read from
// the line it prints first; requests made with curl; the request log read
// once the server has stopped (after --once N, or SIGTERM when a test ends
// early).

#include <csignal>
#include <regex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/run_program.h"

namespace serve_fixture {

class ServeProcess {
public:
    // Starts `reportflow serve` with the arguments after the verb, "--port 0"
    // added, in `folder`.
    ServeProcess(const std::string& folder, std::vector<std::string> arguments)
    {
        int ends[2] = {-1, -1};
        if (pipe(ends) != 0)
            return;
        std::vector<std::string> words = {VX_REPORTFLOW_PROGRAM, "serve"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        words.insert(words.end(), {"--port", "0"});
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        out_ = ends[0];
        if (rc != 0) {
            pid_ = -1;
            return;
        }
        // The first line names the address.
        const std::string line = readLine();
        std::smatch m;
        if (std::regex_search(line, m, std::regex("http://127\\.0\\.0\\.1:([0-9]+)/")))
            url_ = m[0];
    }
    ~ServeProcess()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            finish();
        }
        if (out_ >= 0)
            close(out_);
    }
    ServeProcess(const ServeProcess&) = delete;
    ServeProcess& operator=(const ServeProcess&) = delete;

    const std::string& url() const { return url_; }
    // The next line of the log (without its end), waiting for it; empty
    // when none comes within half a minute.
    std::string readLine()
    {
        std::string line;
        char c = 0;
        pollfd ready{out_, POLLIN, 0};
        while (poll(&ready, 1, kWaitMilliseconds) == 1 && read(out_, &c, 1) == 1 && c != '\n')
            line += c;
        log_ += line + "\n";
        return line;
    }
    // The generation number of the page the last log line names ("... page
    // N"), as the context of a post gives it.
    std::string lastPage()
    {
        const std::string line = readLine();
        const size_t at = line.rfind(" page ");
        return at == std::string::npos ? std::string() : line.substr(at + 6);
    }
    // Waits for the server to stop: its exit status, the whole log in log().
    int finish()
    {
        char buffer[512];
        ssize_t n = 0;
        pollfd ready{out_, POLLIN, 0};
        while (true) {
            // A server that does not stop within the wait is stopped.
            if (poll(&ready, 1, kWaitMilliseconds) != 1) {
                ADD_FAILURE() << "the server did not stop";
                if (pid_ > 0)
                    kill(pid_, SIGKILL);
                break;
            }
            if ((n = read(out_, buffer, sizeof buffer)) <= 0)
                break;
            log_.append(buffer, static_cast<size_t>(n));
        }
        int status = 0;
        if (pid_ > 0)
            waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Stops it as a user would.
    void terminate(int signal)
    {
        if (pid_ > 0)
            kill(pid_, signal);
    }
    const std::string& log() const { return log_; }

private:
    static constexpr int kWaitMilliseconds = 30000;
    pid_t pid_ = -1;
    int out_ = -1;
    std::string url_;
    std::string log_;
};

struct Reply {
    int status = 0;
    std::string body;
};

// A request through curl: `extra` are curl's own options ("--data-urlencode
// NAME=VALUE", "--path-as-is", ...).
inline Reply request(const std::string& url, std::vector<std::string> extra = {})
{
    std::vector<std::string> words = {
        "curl", "-s", "-S", "--max-time", "60", "-w", "\n%{http_code}"};
    words.insert(words.end(), extra.begin(), extra.end());
    words.push_back(url);
    std::string out;
    runProgram(words, &out);
    Reply reply;
    const size_t last = out.rfind('\n');
    if (last != std::string::npos) {
        reply.status = std::atoi(out.c_str() + last + 1);
        reply.body = out.substr(0, last);
    }
    return reply;
}

// A POST of the page's two fields.
inline Reply post(const std::string& url, const std::string& name, const std::string& action,
    const std::string& context)
{
    return request(url,
        {"--data-urlencode", name + "_action=" + action, "--data-urlencode",
            name + "_context=" + context});
}

}  // namespace serve_fixture
