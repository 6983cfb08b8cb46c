// A tool that crashes part-way through its reply: it leaves a temporary file with half a reply
// in its folder (the working folder that jwc-try gives it), then dies of an illegal instruction
// (which no sanitizer turns into an ordinary exit).
#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdio>

namespace {

#ifdef _WIN32
// Ends the process with the exception's code, as Windows does for a crash, without a debugger
// being started for it.
LONG WINAPI EndAtOnce(EXCEPTION_POINTERS*) {
    return EXCEPTION_EXECUTE_HANDLER;
}
#endif

}  // namespace

int main() {
#ifdef _WIN32
    SetUnhandledExceptionFilter(EndAtOnce);
#endif
    if (std::FILE* f = std::fopen("JWC_TEMP.TXT.tmp", "wb")) {
        std::fputs("lg0\r\nly0\r\n", f);
        std::fclose(f);
    }
    __builtin_trap();
}
