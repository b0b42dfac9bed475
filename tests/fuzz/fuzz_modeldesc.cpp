// Studio model description texts through the compiler: any text must compile
// or give one "FILE:LINE: reason", and whatever compiles must load on the host
// and compile again to the same bytes.
#include "engine/level/studiomodelloader.h"
#include "modelcompiler/modelcompile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	const std::string_view text(reinterpret_cast<const char *>(pData), size);
	std::vector<unsigned char> bytes;
	std::string error;
	if (!CompileModelDescription(text, "fuzz.txt", bytes, error))
	{
		if (error.rfind("fuzz.txt:", 0) != 0)
			__builtin_trap();
		return 0;
	}
	std::string reason;
	if (!ReadStudioModelFile(std::string(bytes.begin(), bytes.end()), reason))
		__builtin_trap();
	std::vector<unsigned char> again;
	if (!CompileModelDescription(text, "fuzz.txt", again, error) || again != bytes)
		__builtin_trap();
	return 0;
}
