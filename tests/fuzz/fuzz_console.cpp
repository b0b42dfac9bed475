// Typed console text: splitting into commands and words must hold for any bytes.
#include "engine/console/commandargs.h"
#include "engine/console/commandbuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	std::string text(reinterpret_cast<const char *>(pData), size);
	CCommandBuffer buffer;
	buffer.AddText(text);
	buffer.InsertText(text.substr(0, size / 2));
	std::string command;
	while (buffer.DequeueCommand(command))
	{
		CCommandArgs args(command);
		for (int i = 0; i <= args.ArgC(); ++i)
			(void)args.Arg(i);
	}
	return 0;
}
