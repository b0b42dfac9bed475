// IceCipher: the ICE block cipher (Information Concealment Engine) on 64-bit
// blocks; the script-file reader deciphers enciphered script files with it.
#pragma once

#include <cstdint>
#include <vector>

class IceCipher
{
public:
	// Level 0 or below is the thin variant (one 8-byte key unit, 8 rounds); level
	// n >= 1 takes n key units (8 * n bytes) and runs 16 * n rounds.
	explicit IceCipher(int nLevel);
	// Wipes the key schedule before releasing it.
	~IceCipher();
	IceCipher(const IceCipher &) = delete;
	IceCipher &operator=(const IceCipher &) = delete;

	// pKey holds KeySize() bytes.
	void SetKey(const uint8_t *pKey);
	void Encrypt(const uint8_t pPlain[8], uint8_t pCipher[8]) const;
	void Decrypt(const uint8_t pCipher[8], uint8_t pPlain[8]) const;

	int KeySize() const { return m_nSize * 8; }
	int BlockSize() const { return 8; }

private:
	struct IceSubkey
	{
		uint32_t m_Words[3];
	};

	void ScheduleEightRounds(uint16_t keyBits[4], int iFirstRound, const int *pRotation);

	int m_nSize;
	int m_nRounds;
	std::vector<IceSubkey> m_Schedule;
};
