// Text read through CUtlStreamBuffer: scanning and word reads over buffers
// sized exactly to their bytes never read or write past either side.
#include "ostrum1/text/utlstreambuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
// Runs one of six fixed read sequences, picked by the remainder of format. The values read are
// discarded.
void ScanAll(CUtlStreamBuffer &buffer, int format)
{
	char word[16];
	char letter;
	int number;
	int hex;
	unsigned int unsignedNumber;
	float real;
	switch (format % 6)
	{
	case 0:
		buffer.Scanf("%d ", &number);
		buffer.ScanString(word);
		break;
	case 1:
		buffer.Scanf("%c%x %u,%f", &letter, &hex, &unsignedNumber, &real);
		break;
	case 2:
		buffer.Scanf(" ");
		buffer.ScanString(word);
		buffer.ScanString(word, 4);
		buffer.Scanf(" %i", &number);
		break;
	case 3:
		buffer.Scanf("key=%d;%f", &number, &real);
		break;
	case 4:
		buffer.GetString(word, 5);
		buffer.GetString(word);
		break;
	default:
		buffer.SkipWhitespace();
		buffer.Scanf("%f%f%f", &real, &real, &real);
		break;
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	if (size == 0)
		return 0;
	int format = pData[0];
	// A heap copy of exactly the remaining bytes lets a sanitizer catch a read past the end; a
	// one-byte input leaves it empty.
	std::vector<uint8_t> bytes(pData + 1, pData + size);

	CUtlStreamBuffer text(bytes.data(), static_cast<int>(bytes.size()), true);
	// The sequences share one read position. A first byte of 10 runs cases 4, 5, 0 and 1, unless
	// the buffer turns invalid sooner.
	for (int i = 0; i < 4 && text.IsValid(); ++i)
		ScanAll(text, format + i);

	CUtlStreamBuffer binary(bytes.data(), static_cast<int>(bytes.size()), false);
	char word[8];
	// Each read must advance the position or invalidate the buffer, or this loop would not end.
	while (binary.IsValid() && binary.TellRead() < binary.Size())
		binary.GetString(word);
	return 0;
}
