// Delimited fields and level-text values: any bytes, any delimiter and any buffer
// size give terminated fields that fit their buffers, a walk that ends, and fields
// that put back together give the text again when none was cut.
#include "game_shared/mapdata/keyparsing.h"
#include "ostrum1/mathlib/color.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	if (size < 2)
		return 0;
	char delimiter = static_cast<char>(pData[0]);
	int outSize = pData[1] % 40;
	std::string text(reinterpret_cast<const char *>(pData + 2), size - 2);
	text.resize(strlen(text.c_str()));

	// The buffer is exactly outSize bytes, so a write past it is caught.
	std::vector<char> out(static_cast<size_t>(outSize));
	char *pOut = outSize ? out.data() : nullptr;
	std::string joined;
	bool bCut = false;
	int fields = 0;
	for (const char *pRest = text.c_str(); (pRest = UTIL_ParseField(pOut, outSize, pRest, delimiter)) != nullptr;)
	{
		if (outSize && strnlen(pOut, outSize) == static_cast<size_t>(outSize))
			abort();
		if (++fields > static_cast<int>(text.size()) + 1)
			abort();
		if (outSize)
		{
			bCut |= strlen(pOut) == static_cast<size_t>(outSize - 1);
			joined += pOut;
		}
		if (pRest[-1] == delimiter && delimiter)
			joined += delimiter;
	}
	if (outSize && !bCut && joined != text)
		abort();

	UTIL_StripAtHash(text.c_str(), pOut, outSize);
	if (outSize && strnlen(pOut, outSize) == static_cast<size_t>(outSize))
		abort();

	float values[4];
	UTIL_StringToFloatArray(values, 4, text.c_str());
	int numbers[4];
	UTIL_StringToIntArray(numbers, 4, text.c_str());
	Color colour;
	UTIL_StringToColor32(&colour, text.c_str());
	return 0;
}
