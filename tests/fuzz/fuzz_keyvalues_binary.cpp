// The binary key-value form read from any bytes: a warning and a partial tree,
// never a read past the data; whatever was read writes and reads again.
#include "fuzzentrypoints.h"

#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/text/utlstreambuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The warnings corrupt input causes are expected; printing them only slows the run.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	SpewOutputFunc([](SpewType_t, const char *) { return SPEW_CONTINUE; });
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	// An exact-size copy, so that any read past the data is caught.
	std::vector<uint8_t> bytes(pData, pData + size);
	CUtlStreamBuffer input(bytes.data(), static_cast<int>(bytes.size()));
	KeyValues *pKeys = new KeyValues("root");
	pKeys->ReadBinary(input);
	(void)pKeys->GetString("a");

	CUtlStreamBuffer output;
	if (pKeys->WriteBinary(output))
	{
		KeyValues *pCopy = new KeyValues("copy");
		pCopy->ReadBinary(output);
		pCopy->Destroy();
	}

	CUtlStreamBuffer text(0, 0, true);
	pKeys->SaveToBuffer(text);
	pKeys->Destroy();
	return 0;
}
