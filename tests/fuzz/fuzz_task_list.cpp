// Task list files of camera control.
// Decoder: orv::TaskList::append
#include "acquisition/task_list.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orv::fuzz::prepare();
    const orv::TaskListRead read = orv::parseTaskListFile(orv::fuzz::inputBytes(data, size));
    if (read.list) read.list->toFileBytes();
    return 0;
}
