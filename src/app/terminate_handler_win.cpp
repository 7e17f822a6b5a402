// What an exception that nothing catches ends in. The C++ runtime's default handler
// names the exception's type on the standard error stream before it aborts, and for
// that links a demangler of C++ names (about 50 KB of Setup.exe). A Windows program has
// no standard error stream to read, so this one aborts straight away, as the default
// one does after its message. Linked into the program itself, it takes the place of
// the runtime's handler, whose object is then never pulled from the static library.
#include <cstdlib>
#include <exception>  // declares it

namespace __gnu_cxx {
void __verbose_terminate_handler() {
    std::abort();
}
}  // namespace __gnu_cxx
