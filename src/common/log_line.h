// Lines of the unattended mode's log: UTF-8 text, one line per step begun and per
// message that the dialog would have shown. Portable.
#pragma once

#include <cstddef>
#include <string>

// "step: " and what begins, e.g. "step: copy Samples\".
std::wstring StepLogLine(const std::wstring& what);

// "message <line>: <text>": a message of the dialog with its language line number;
// "message: <text>" for line 0, a text that is no language line.
std::wstring MessageLogLine(size_t line, const std::wstring& text);

// The bytes written for one line: UTF-8, line breaks inside the text turned into
// blanks so that one entry stays one line, ended by CR LF.
std::string LogLineBytes(const std::wstring& line);
