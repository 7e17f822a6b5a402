// The fixed names of the files that lie beside the setup program, in one place for the
// program and the packer. The screenshot and the setup program's own name come from the
// description; the language files' names from language/language_file.h.
#pragma once

// The encrypted description.
inline constexpr wchar_t kDescriptionFileName[] = L"Setup.eif";
// The signed list of the package's files.
inline constexpr wchar_t kPackageSignatureFileName[] = L"Setup.sig";
