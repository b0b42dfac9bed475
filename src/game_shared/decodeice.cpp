#include "game_shared/decodeice.h"

#include "ostrum1/checksum/icecipher.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

void UTIL_DecodeICE(unsigned char *pBuffer, int length, const char *pszKey)
{
	constexpr int BLOCK_SIZE = 8;
	const int wholeBytes = length - length % BLOCK_SIZE;
	if (!pszKey || !pBuffer || wholeBytes <= 0)
		return;
	IceCipher cipher(0);
	// A key text shorter than the cipher's key is padded with zeros, never read past.
	std::vector<uint8_t> key(cipher.KeySize(), 0);
	std::memcpy(key.data(), pszKey, std::min(key.size(), std::strlen(pszKey)));
	cipher.SetKey(key.data());

	std::vector<uint8_t> plain(wholeBytes);
	for (int offset = 0; offset < wholeBytes; offset += BLOCK_SIZE)
		cipher.Decrypt(pBuffer + offset, plain.data() + offset);
	std::memcpy(pBuffer, plain.data(), plain.size());
}
