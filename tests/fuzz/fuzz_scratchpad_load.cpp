// A scratch pad's file read back from any bytes: loading must stay inside the
// bytes, and what it loads must write out and load again to the same records.
#include "ostrum1/scratchpad/scratchpadcommands.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	CScratchPad3D pad("fuzz.pad", nullptr, false);
	pad.LoadCommandsFromBuffer(pData, size);

	CScratchPadWriter first;
	WriteScratchPadCommands(pad.Commands(), first);
	CScratchPad3D again("fuzz.pad", nullptr, false);
	if (!again.LoadCommandsFromBuffer(first.Bytes().data(), first.Bytes().size()) ||
		again.Commands().size() != pad.Commands().size())
		__builtin_trap();

	CScratchPadWriter second;
	WriteScratchPadCommands(again.Commands(), second);
	if (second.Bytes() != first.Bytes())
		__builtin_trap();
	return 0;
}
