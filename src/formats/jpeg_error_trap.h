// How the program catches libjpeg's fatal errors.
//
// libjpeg reports a fatal error through error_exit, which must not return: the trap formats the
// message and jumps back to the setjmp of the function that installed it. That function keeps
// everything it touches in a heap object holding the trap, so no C++ object's state is lost by
// the jump and no destructor is skipped.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace orv {

struct JpegErrorTrap {
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
};

// Formats the message of the error in progress and jumps to the trap (info->client_data).
[[noreturn]] void jumpToErrorTrap(j_common_ptr info);

// Makes `trap` the error manager of `info`: fatal errors jump to trap.jump, other messages go to
// `onMessage`. The caller then calls setjmp(trap.jump).
void setErrorTrap(j_common_ptr info, JpegErrorTrap& trap, void (*onMessage)(j_common_ptr, int));

} // namespace orv
