/*
 * Fills a packed prediction key and numbers repeated creations by the same code within one
 * command. Assign reduces a CRC of class, module and line to 12 bits, then takes the next instance
 * for that value from one table shared by all keys. The table holds a single command's counts and
 * empties itself when a different command number arrives, so returning to an earlier command
 * starts its instances at 0 again.
 */
#include "game_shared/predictionkey.h"

#include "dlls/entities/util/asciicase.h"
#include "ostrum1/checksum/checksum_crc.h"

#include <array>
#include <cstdio>

namespace
{
constexpr int HASH_NAME_BUFFER = 512;
constexpr int MAX_INSTANCE_ENTRIES = 256;
constexpr uint32_t HASH_KEY_MASK = 0xFFF;

// Per hash made during one user command: the instance the next key gets.
struct PredictionInstanceTable
{
	int m_nCommand = -1;
	int m_nEntries = 0;
	struct Entry
	{
		int nHash;
		int nNextInstance;
	};
	std::array<Entry, MAX_INSTANCE_ENTRIES> m_Entries{};

	void Clear(int command)
	{
		m_nCommand = command;
		m_nEntries = 0;
		m_Entries.fill({0, 0});
	}

	int NextInstance(int command, int hash)
	{
		if (command != m_nCommand)
			Clear(command);
		for (int i = 0; i < m_nEntries; ++i)
		{
			if (m_Entries[i].nHash == hash)
				return m_Entries[i].nNextInstance++;
		}
		// Past the table's end every further hash of the command gets instance 0.
		if (m_nEntries == MAX_INSTANCE_ENTRIES)
			return 0;
		// The first use returns 0 and stores 1; the second then returns 1 and leaves 2 for the
		// third.
		m_Entries[m_nEntries++] = {hash, 1};
		return 0;
	}
};

PredictionInstanceTable g_PredictionInstances;

void HashLowerCased(CRC32_t *pCrc, const char *pszText)
{
	char buffer[HASH_NAME_BUFFER];
	int length = 0;
	// Null text adds nothing to the CRC, and characters past the first 511 are ignored.
	for (; pszText && pszText[length] && length < HASH_NAME_BUFFER - 1; ++length)
		buffer[length] = static_cast<char>(AsciiToLower(pszText[length]));
	Crc32Update(pCrc, buffer, length);
}
} // namespace

uint32_t PredictionKeyHash(const char *pszClassName, const char *pszModuleName, int line)
{
	CRC32_t crc;
	Crc32Begin(&crc);
	HashLowerCased(&crc, pszClassName);
	HashLowerCased(&crc, pszModuleName);
	uint32_t uLine = static_cast<uint32_t>(line);
	const unsigned char lineBytes[4] = {static_cast<unsigned char>(uLine), static_cast<unsigned char>(uLine >> 8),
										static_cast<unsigned char>(uLine >> 16), static_cast<unsigned char>(uLine >> 24)};
	Crc32Update(&crc, lineBytes, 4);
	Crc32End(&crc);
	return crc;
}

void PredictionKey::Assign(int player, int command, const char *pszClassName, const char *pszModuleName, int line)
{
	SetPlayerNumber(player);
	SetCommandNumber(command);
	// Masked before the lookup, so creators whose CRCs share these 12 bits also share a counter:
	// 0x12345ABC and 0x00000ABC both count under 0xABC. The key keeps 4 bits of the instance, so
	// instance 16 is stored as 0.
	int hash = static_cast<int>(PredictionKeyHash(pszClassName, pszModuleName, line) & HASH_KEY_MASK);
	SetField(HASH_SHIFT, HASH_BITS, hash);
	SetInstanceNumber(g_PredictionInstances.NextInstance(command, hash));
}

const char *PredictionKey::Text() const
{
	static char s_szText[128];
	snprintf(s_szText, sizeof(s_szText), "pl(%i) cmd(%i) hash(%i) inst(%i) ack(%s)", PlayerNumber(), CommandNumber(),
			 HashBits(), InstanceNumber(), IsAcknowledged() ? "true" : "false");
	return s_szText;
}

void PredictionKey::ResetCommandCounters()
{
	g_PredictionInstances.Clear(-1);
}
