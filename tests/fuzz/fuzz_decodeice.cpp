// UTIL_DecodeICE over arbitrary script buffers and key texts: the first byte
// gives the key's length, the next bytes the key, the rest the buffer.
#include "dlls/entities/util/files.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	if (size == 0)
		return 0;
	size_t keyLength = pData[0] % 17;
	if (size < 1 + keyLength)
		return 0;
	std::string key(reinterpret_cast<const char *>(pData + 1), keyLength);
	std::vector<unsigned char> buffer(pData + 1 + keyLength, pData + size);
	UTIL_DecodeICE(buffer.data(), static_cast<int>(buffer.size()), key.c_str());
	return 0;
}
