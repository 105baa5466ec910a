/*
 * Routes libjpeg's fatal errors into a JpegErrorTrap: the message is formatted into the trap, then
 * control longjmps back to the installer's setjmp.
 */
#include "formats/jpeg_error_trap.h"

namespace orv {

void jumpToErrorTrap(j_common_ptr info)
{
    auto* trap = static_cast<JpegErrorTrap*>(info->client_data);
    (*info->err->format_message)(info, trap->message);
    // Value 1 makes the setjmp return nonzero.
    std::longjmp(trap->jump, 1);
}

void setErrorTrap(j_common_ptr info, JpegErrorTrap& trap, void (*onMessage)(j_common_ptr, int))
{
    info->err = jpeg_std_error(&trap.errors);
    trap.errors.error_exit = jumpToErrorTrap;
    trap.errors.emit_message = onMessage;
    info->client_data = &trap;
}

} // namespace orv
