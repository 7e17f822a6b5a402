// Starting Setup.exe and waiting for its end.
#include "harness.h"

namespace e2e {

// Ends a process still running, then releases the handle; an attached process is ended too.
Process::~Process() {
    Terminate();
    if (process_) CloseHandle(process_);
}

bool Process::Start(const std::wstring& program, const std::wstring& arguments,
                    const std::wstring& workingFolder) {
    // The program path is quoted so spaces in it survive. CreateProcessW may write into the
    // command line, hence the mutable buffer passed as &commandLine[0].
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    const size_t slash = program.find_last_of(L'\\');
    // The default working folder is the program's folder, with its trailing backslash. A bare file
    // name leaves the choice to the system.
    const std::wstring folder = !workingFolder.empty()        ? workingFolder
                                : slash == std::wstring::npos ? std::wstring()
                                                              : program.substr(0, slash + 1);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
        return false;
    }
    // Only the process handle is kept, for waiting, exit code and termination.
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    id_ = info.dwProcessId;
    return true;
}

bool Process::StartCommandLine(std::wstring commandLine) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    // With no application name, the system takes the program from the first token of the line,
    // quoted or not.
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        return false;
    }
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    id_ = info.dwProcessId;
    return true;
}

bool Process::Attach(DWORD processId) {
    // These rights cover waiting, reading the image name and terminating. id_ is set even when
    // opening fails.
    process_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE,
                           FALSE, processId);
    id_ = processId;
    return process_ != nullptr;
}

std::wstring Process::ImagePath() const {
    wchar_t path[MAX_PATH + 1] = {};
    // size is in characters and leaves room for the terminator. On success it holds the length
    // written.
    DWORD size = MAX_PATH;
    if (!process_ || !QueryFullProcessImageNameW(process_, 0, path, &size)) return L"";
    return std::wstring(path, size);
}

bool RunAndRead(const std::wstring& commandLine, std::string& output, DWORD& exitCode,
                DWORD timeoutMs) {
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    // The pipe is created inheritable, then the read end is made non-inheritable, so only the
    // write end reaches the child.
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return false;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION info = {};
    std::wstring line = commandLine;
    // Handle inheritance must be TRUE for the pipe to become the child's output and error.
    const bool started = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                        nullptr, nullptr, &startup, &info) != 0;
    CloseHandle(writeEnd);  // the child holds the only write end now
    if (!started) {
        CloseHandle(readEnd);
        return false;
    }
    CloseHandle(info.hThread);
    // Read until the child closes its end; the wait below bounds the whole.
    output.clear();
    char buffer[4096];
    DWORD read = 0;
    // The loop ends when ReadFile fails or returns zero bytes, once every write end is closed. The
    // child may inherit the write end further, so a grandchild can keep it open.
    while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0)
        output.append(buffer, read);
    CloseHandle(readEnd);
    const bool ended = WaitForSingleObject(info.hProcess, timeoutMs) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(info.hProcess, &exitCode) != 0;
    // On timeout the child is ended with code 99, the same code Terminate uses, and the call
    // reports failure.
    if (!ended) TerminateProcess(info.hProcess, 99);
    CloseHandle(info.hProcess);
    return ended;
}

bool Process::Running() const {
    // A zero timeout only polls. WAIT_TIMEOUT means still running; no handle counts as not
    // running.
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

bool Process::WaitForExit(DWORD& exitCode, DWORD timeoutMs) {
    // The test's own windows keep answering meanwhile: the program's broadcasts wait
    // for every top-level window.
    if (!process_ ||
        !WaitUntil([&] { return WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }, timeoutMs)) {
        return false;
    }
    return GetExitCodeProcess(process_, &exitCode) != 0;
}

void Process::Terminate() {
    if (Running()) {
        TerminateProcess(process_, 99);
        // Waits up to 5 s so the process has normally ended before the caller goes on.
        WaitForSingleObject(process_, 5000);
    }
}

}  // namespace e2e
