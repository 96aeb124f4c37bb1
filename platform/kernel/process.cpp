/*
 * Starts child programs and tracks them until they are reaped. CreateProcessW settles the
 * arguments, program file, environment and spawn settings before it spawns, then puts the pid into
 * one ProcessObject reached through two handles. Waiting, reading the exit code and terminating
 * all go through that object, which polls waitpid without blocking and keeps the result of the one
 * successful reap. A child that outlives its object moves to the orphan list, which the next
 * CreateProcessW call clears of ended children.
 */
#include "platform/kernel/process.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/ascii_case.h"
#include "platform/base/error_codes.h"
#include "platform/base/utf.h"
#include "platform/base/wide_string.h"
#include "platform/kernel/command_line.h"
#include "platform/kernel/file_object.h"
#include "platform/kernel/native_path.h"

extern char** environ;

namespace {

// Children whose handles closed before they ended; reaped whenever a
// process call comes by, so that they do not stay as zombies.
struct Orphans {
    std::mutex lock;
    std::vector<pid_t> pids;
};

Orphans& orphans()
{
    static Orphans* o = new Orphans;  // lives as long as the process
    return *o;
}

void reapOrphans()
{
    Orphans& o = orphans();
    std::lock_guard<std::mutex> guard(o.lock);
    // waitpid gives 0 while the child runs, its pid once it is reaped and -1 when it cannot be
    // waited for. Both nonzero results drop the entry, so that a pid is not waited for again after
    // the system has reused it.
    std::erase_if(o.pids, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

class ProcessObject : public KernelObject {
public:
    explicit ProcessObject(pid_t pid) : pid_(pid) { }
    ~ProcessObject() override
    {
        // This is the object's last try at reaping. ended() has released lock_ by the time the
        // orphan lock is taken, so the two locks are not held together.
        if (!ended()) {
            Orphans& o = orphans();
            std::lock_guard<std::mutex> guard(o.lock);
            o.pids.push_back(pid_);
        }
    }
    ProcessObject(const ProcessObject&) = delete;
    ProcessObject& operator=(const ProcessObject&) = delete;

    // True once the program has ended; reaps it the first time.
    bool ended()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return endedLocked();
    }

    DWORD exitCode()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return endedLocked() ? exitCode_ : STILL_ACTIVE;
    }

    // Under the same lock as the reaping, so that the signal never reaches
    // a process that took over the number of a reaped one.
    bool terminate(UINT code)
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (endedLocked())
            return false;
        // Kept for endedLocked, which reports it if the child did die by SIGKILL. kill only sends
        // the signal, so the exit code can still read STILL_ACTIVE until a later call reaps the
        // child.
        terminateCode_ = code;
        return kill(pid_, SIGKILL) == 0;
    }

    DWORD wait(DWORD milliseconds) override
    {
        // Computed for INFINITE too, but then not used. A wait of 0 checks the child once and
        // returns without sleeping.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        // The pauses grow 1, 2, 4, 8, 16 and then stay at 20 ms: a short program is noticed
        // quickly and a long one costs little. lock_ is free during the sleep, so another thread
        // can terminate the child meanwhile.
        auto pause = std::chrono::milliseconds(1);
        while (!ended()) {
            const auto now = std::chrono::steady_clock::now();
            if (milliseconds != INFINITE && now >= deadline)
                return WAIT_TIMEOUT;
            auto step = pause;
            // Never sleeps far past the deadline. The cast cuts off fractions, so one millisecond
            // is added: with 0.4 ms left the step is 1 ms instead of a busy loop of zero sleeps.
            if (milliseconds != INFINITE)
                step = std::min(step,
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) +
                        std::chrono::milliseconds(1));
            std::this_thread::sleep_for(step);
            pause = std::min(pause * 2, std::chrono::milliseconds(20));
        }
        return WAIT_OBJECT_0;
    }

private:
    // The caller must hold lock_, which makes the reap and the recording of its result one step
    // for other threads.
    bool endedLocked()
    {
        if (reaped_)
            return true;
        int status = 0;
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == 0)
            return false;
        // From here on waitpid and kill are not called for this pid again, since the system may
        // give the number to another process. Death by SIGSEGV (11) is recorded as 139, and
        // SIGKILL (9) without a terminate call as 137.
        reaped_ = true;
        if (r < 0)  // reaped by someone else: the exit code is lost
            exitCode_ = 0;
        else if (WIFEXITED(status))
            exitCode_ = static_cast<DWORD>(WEXITSTATUS(status));
        else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && terminateCode_)
            exitCode_ = *terminateCode_;
        else
            exitCode_ = 128u + static_cast<DWORD>(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return true;
    }

    pid_t pid_;
    std::mutex lock_;
    bool reaped_ = false;
    DWORD exitCode_ = STILL_ACTIVE;
    // Empty until terminate is called, so a requested code of 0 differs from no request.
    std::optional<DWORD> terminateCode_;
};

bool isProgram(const std::string& path)
{
    struct stat st { };
    // Directories can carry execute permission too, hence the test for a regular file. stat
    // follows symbolic links, so a link to a program counts.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool endsWithExe(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string end = name.substr(name.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), vx::asciiLower<char>);
    return end == ".exe";
}

// The file to run for a program name; nothing when none is found.
std::optional<std::string> findProgram(const std::string& name)
{
    // The name as given comes first, so an existing "tool.exe" wins over "tool" beside it.
    std::vector<std::string> names{name};
    if (endsWithExe(name))
        names.push_back(name.substr(0, name.size() - 4));
    if (name.find('/') != std::string::npos) {
        for (const std::string& n : names)
            if (isProgram(n))
                return n;
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    const std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
    // Both names are tried in one directory before the next: "tool" in an early directory wins
    // over "tool.exe" in a later one.
    for (const std::string& dir : splitPathList(list, ':'))
        if (dir[0] == '/')  // relative entries would mean the current directory
            for (const std::string& n : names)
                if (isProgram(dir + "/" + n))
                    return dir + "/" + n;
    return std::nullopt;
}

// The "name=value" texts of an environment block.
std::vector<std::string> environmentBlock(const void* block, bool wide)
{
    // The block ends at an empty text, so "A=1", NUL, "B=2", NUL, NUL gives two entries. Wide
    // entries become UTF-8; narrow ones are copied byte for byte.
    std::vector<std::string> entries;
    if (wide) {
        for (auto* p = static_cast<const char16_t*>(block); *p; p += crt::wcslen(p) + 1)
            entries.push_back(utf16ToUtf8(p));
    } else {
        for (auto* p = static_cast<const char*>(block); *p;
             p += std::char_traits<char>::length(p) + 1)
            entries.emplace_back(p);
    }
    return entries;
}

// The pointers lead into the strings of texts, which must stay alive and unchanged while the
// result is used. The closing null is how posix_spawn finds the end of the array.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> out;
    for (std::string& t : texts)
        out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

BOOL fail(DWORD code)
{
    SetLastError(code);
    return FALSE;
}

// Spawn settings that clean up after themselves.
struct SpawnSettings {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSettings()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSettings()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    // Not copyable, because each copy's destructor would destroy the same underlying settings.
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;
};

// Redirects a standard descriptor of the child to a file handle, or to the
// null device for a null handle.
bool redirect(
    SpawnSettings& spawn, HANDLE handle, int target, std::vector<std::shared_ptr<FileObject>>& keep)
{
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return posix_spawn_file_actions_addopen(
                   &spawn.actions, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0) == 0;
    std::shared_ptr<FileObject> file = findKernelObject<FileObject>(handle);
    if (!file)
        return false;
    // The spawn action stores only the descriptor number. Holding the object keeps that descriptor
    // from closing if another thread closes the handle before the spawn.
    keep.push_back(file);
    return posix_spawn_file_actions_adddup2(&spawn.actions, file->fd(), target) == 0;
}

}  // namespace

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES,
    LPSECURITY_ATTRIBUTES, BOOL, DWORD creationFlags, LPVOID environment, LPCWSTR currentDirectory,
    LPSTARTUPINFOW startupInfo, LPPROCESS_INFORMATION processInformation)
{
    reapOrphans();
    if (!processInformation ||
        (creationFlags & (DEBUG_PROCESS | DEBUG_ONLY_THIS_PROCESS | CREATE_SUSPENDED)))
        return fail(ERROR_INVALID_PARAMETER);

    std::vector<std::u16string> wideArgs = splitCommandLine(commandLine ? commandLine : u"");
    // Without a command line the program still needs an argv[0], so the application name takes
    // that place.
    if (wideArgs.empty() && applicationName)
        wideArgs.emplace_back(applicationName);
    if (wideArgs.empty())
        return fail(ERROR_INVALID_PARAMETER);
    // The application name chooses only the file to run; argv[0] stays as the command line gave
    // it.
    const std::optional<std::string> programName =
        nativePath(applicationName ? applicationName : wideArgs.front().c_str());
    if (!programName)
        return FALSE;
    const std::optional<std::string> program = findProgram(*programName);
    if (!program)
        return fail(ERROR_FILE_NOT_FOUND);

    std::vector<std::string> args;
    for (const std::u16string& a : wideArgs)
        args.push_back(utf16ToUtf8(a));
    std::vector<std::string> env;
    // A block without entries gives the child an empty environment, unlike a null pointer, which
    // passes on environ.
    if (environment)
        env = environmentBlock(environment, (creationFlags & CREATE_UNICODE_ENVIRONMENT) != 0);

    SpawnSettings spawn;
    if (currentDirectory) {
        const std::optional<std::string> dir = nativePath(currentDirectory);
        struct stat st { };
        if (!dir)
            return FALSE;
        // Checked before the spawn, because a failed directory change in the child would come back
        // as a plain error number, and ENOENT would then look like a missing program.
        if (stat(dir->c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return fail(ERROR_DIRECTORY);
        posix_spawn_file_actions_addchdir_np(&spawn.actions, dir->c_str());
    }
    std::vector<std::shared_ptr<FileObject>>
        keep;  // the descriptors stay open until the child has them
    if (startupInfo && (startupInfo->dwFlags & STARTF_USESTDHANDLES)) {
        if (!redirect(spawn, startupInfo->hStdInput, 0, keep) ||
            !redirect(spawn, startupInfo->hStdOutput, 1, keep) ||
            !redirect(spawn, startupInfo->hStdError, 2, keep))
            return fail(ERROR_INVALID_HANDLE);
    }
    // The child starts with no signal blocked and every signal at its
    // default, whatever this process ignores or blocks.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    // The system does not let the handling of SIGKILL and SIGSTOP be changed, so they are taken
    // out of the set.
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&spawn.attributes, &none);
    posix_spawnattr_setsigdefault(&spawn.attributes, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    // A new session already brings a new process group, so DETACHED_PROCESS takes precedence when
    // both flags are given.
    if (creationFlags & DETACHED_PROCESS)
        flags |= POSIX_SPAWN_SETSID;
    else if (creationFlags & CREATE_NEW_PROCESS_GROUP) {
        flags |= POSIX_SPAWN_SETPGROUP;
        // Group 0 means a group numbered by the child's own pid.
        posix_spawnattr_setpgroup(&spawn.attributes, 0);
    }
    posix_spawnattr_setflags(&spawn.attributes, flags);

    // args and env must be complete by now: adding an entry later could move the strings and leave
    // these pointers dangling.
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);
    pid_t pid = 0;
    const int err = posix_spawn(&pid, program->c_str(), &spawn.actions, &spawn.attributes,
        argv.data(), environment ? envp.data() : environ);
    // posix_spawn returns its error number directly, so errno is not read here.
    if (err != 0)
        return fail(err == ENOENT ? ERROR_FILE_NOT_FOUND : osErrorFromErrno(err));

    // Both handles share this object, and with it one lock and one recorded exit code.
    auto process = std::make_shared<ProcessObject>(pid);
    processInformation->hProcess = addKernelHandle(process);
    processInformation->hThread = addKernelHandle(process);
    processInformation->dwProcessId = static_cast<DWORD>(pid);
    processInformation->dwThreadId = static_cast<DWORD>(pid);
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode)
{
    // The shared pointer keeps the object alive through the call even if another thread closes the
    // handle.
    const std::shared_ptr<ProcessObject> process = findKernelObject<ProcessObject>(handle);
    if (!process)
        return FALSE;
    if (!exitCode)
        return fail(ERROR_INVALID_PARAMETER);
    *exitCode = process->exitCode();
    return TRUE;
}

BOOL TerminateProcess(HANDLE handle, UINT exitCode)
{
    const std::shared_ptr<ProcessObject> process = findKernelObject<ProcessObject>(handle);
    if (!process)
        return FALSE;
    // False covers both a child that had already ended and a signal that could not be sent.
    if (!process->terminate(exitCode))
        return fail(ERROR_ACCESS_DENIED);
    return TRUE;
}
