/*
 * Sends debug text to stderr, flushed at once; null text is ignored.
 */
#include "platform/win32/DebugOutput.h"

#include <cstdio>

void OutputDebugStringA(LPCSTR text) {
    if (text == nullptr) return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}
