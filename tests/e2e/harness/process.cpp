// Starting Setup.exe and waiting for its end.
#include "harness.h"

namespace e2e {

Process::~Process() {
    Terminate();
    if (process_) CloseHandle(process_);
}

bool Process::Start(const std::wstring& program, const std::wstring& arguments,
                    const std::wstring& workingFolder) {
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    const size_t slash = program.find_last_of(L'\\');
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
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    id_ = info.dwProcessId;
    return true;
}

bool Process::Running() const {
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
        WaitForSingleObject(process_, 5000);
    }
}

}  // namespace e2e
