/*
 * Turns a CSaveGameFile into bytes and back, and moves save data between it and the game's
 * buffers. A written buffer goes through CopySaveData into the file object and out through
 * SerializeSaveGameFile; ParseSaveGameFile and FillSaveData lead the opposite way. The bytes carry
 * no field names, so writer and parser must keep the same fields in the same order and widths. The
 * parser fills the object as it reads, so after a failure it may be partly changed.
 */
#include "engine/host/savegamefile.h"

#include "engine/host/bytereader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <set>

namespace
{
// Writes the value's bytes as they lie in memory, so T must be a plain value without pointers, and
// its type sets the width in the file. That is why sizes are cast to int32_t before they come
// here.
template <typename T> void Put(std::vector<uint8_t> &out, const T &value)
{
	const auto *p = reinterpret_cast<const uint8_t *>(&value);
	out.insert(out.end(), p, p + sizeof(T));
}

bool RejectWith(std::string &reason, const char *pszWhy)
{
	reason = pszWhy;
	return false;
}

// A 32-bit count, then for each token a 16-bit slot, a 16-bit length and the name without a
// terminator: a three-letter name takes 2 + 2 + 3 = 7 bytes.
void PutTokens(std::vector<uint8_t> &out, const std::vector<SaveFileToken_t> &tokens)
{
	Put(out, static_cast<int32_t>(tokens.size()));
	for (const SaveFileToken_t &token : tokens)
	{
		Put(out, token.m_nSlot);
		Put(out, static_cast<uint16_t>(token.m_Name.size()));
		out.insert(out.end(), token.m_Name.begin(), token.m_Name.end());
	}
}

// Reads tokenCount tokens, each slot once, each name whole and without a zero
// byte. A name may be empty: an unnamed block's header is named by the empty text.
bool GetTokens(CByteReader &reader, int32_t tokenCount, std::vector<SaveFileToken_t> &tokens, std::string &reason)
{
	if (tokenCount < 0 || tokenCount > SAVEFILE_MAX_TOKENS)
		return RejectWith(reason, "too many name tokens");
	tokens.clear();
	std::set<uint16_t> slots;
	for (int32_t i = 0; i < tokenCount; ++i)
	{
		SaveFileToken_t token;
		uint16_t length = 0;
		if (!reader.Get(token.m_nSlot) || !reader.Get(length))
			return RejectWith(reason, "the name tokens are cut short");
		// FillRecord indexes the buffer's token table by slot without a check of its own, so the
		// range has to be settled here. The set's insert reports false for a slot seen before.
		if (token.m_nSlot >= SAVEFILE_MAX_TOKENS || !slots.insert(token.m_nSlot).second)
			return RejectWith(reason, "a name token has a bad or repeated slot");
		token.m_Name.resize(length);
		// The names are later handed on as C strings, where a zero byte would cut them short.
		if (!reader.GetBytes(token.m_Name.data(), length) || token.m_Name.find('\0') != std::string::npos)
			return RejectWith(reason, "a name token is cut short or holds a zero byte");
		tokens.push_back(std::move(token));
	}
	return true;
}

// The client's section after the server's data: magic, tokens, data size,
// where the block headers begin, the data; nothing may follow it.
bool GetClientSection(CByteReader &reader, CSaveGameSection &section, std::string &reason)
{
	int32_t tokenCount = 0;
	if (!reader.Get(tokenCount))
		return RejectWith(reason, "the client section is cut short");
	// The token reader's reason is caught apart, so that it can be put after the section's name.
	std::string why;
	if (!GetTokens(reader, tokenCount, section.m_Tokens, why))
		return RejectWith(reason, ("the client section: " + why).c_str());
	int32_t dataSize = 0;
	if (!reader.Get(dataSize) || !reader.Get(section.m_nHeaderStart))
		return RejectWith(reason, "the client section is cut short");
	// The sizes are checked before the resize, so a broken size never asks for more than 0x200000
	// bytes.
	if (dataSize < 0 || dataSize > SAVEFILE_MAX_DATA_BYTES || section.m_nHeaderStart < 0 ||
		section.m_nHeaderStart > dataSize)
		return RejectWith(reason, "the client section's sizes are out of range");
	section.m_Data.resize(static_cast<size_t>(dataSize));
	if (!reader.GetBytes(section.m_Data.data(), section.m_Data.size()))
		return RejectWith(reason, "the client section is cut short");
	return true;
}

bool FillRecord(const std::vector<SaveFileToken_t> &tokens, const std::vector<char> &data, int32_t headerStart,
				SaveGameBuffer_t *pData)
{
	// On entry the record's two counts are capacities. The token table must have its full size
	// even for a few tokens, because a single token may sit in the highest slot. A refused record
	// is left untouched.
	if (!pData || pData->m_nBufferSize < static_cast<int>(data.size()) || pData->m_nTokenCount < SAVEFILE_MAX_TOKENS)
		return false;
	// An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
	if (!data.empty())
		memcpy(pData->m_pBaseData, data.data(), data.size());
	for (const SaveFileToken_t &token : tokens)
		pData->m_pTokens[token.m_nSlot] = token.m_Name.c_str();
	// The buffer size now means the data's size. With 1000 bytes and headers at 600, the size
	// becomes 1000, and the used count and position both become 600, so reading starts at the
	// headers.
	pData->m_nBufferSize = static_cast<int>(data.size());
	pData->m_nUsedBytes = headerStart;
	pData->m_pCurrentData = pData->m_pBaseData + headerStart;
	return true;
}

void CopyRecord(const SaveGameBuffer_t &data, std::vector<SaveFileToken_t> &tokens, std::vector<char> &bytes)
{
	bytes.assign(data.m_pBaseData, data.m_pBaseData + data.m_nUsedBytes);
	tokens.clear();
	for (int slot = 0; slot < data.m_nTokenCount; ++slot)
	{
		// Empty slots are left out, so the slot number is stored with each name to put it back in
		// the same place.
		if (data.m_pTokens[slot])
			tokens.push_back({static_cast<uint16_t>(slot), data.m_pTokens[slot]});
	}
}
} // namespace

std::vector<uint8_t> SerializeSaveGameFile(const CSaveGameFile &file)
{
	// Made with its first bytes: an insert into an empty vector makes the -O2
	// build see a copy into a buffer of size 0.
	std::vector<uint8_t> out(std::begin(SAVEFILE_MAGIC), std::end(SAVEFILE_MAGIC));
	Put(out, SAVEFILE_VERSION);
	char level[SAVEFILE_LEVEL_NAME_BYTES] = {};
	// At most 31 characters go into the zeroed array, so a terminator always remains, which the
	// parser insists on; a longer name is cut.
	file.m_LevelName.copy(level, SAVEFILE_LEVEL_NAME_BYTES - 1);
	out.insert(out.end(), level, level + SAVEFILE_LEVEL_NAME_BYTES);
	Put(out, file.m_nTickCount);
	Put(out, file.m_flCurTime);
	PutTokens(out, file.m_Tokens);
	Put(out, static_cast<int32_t>(file.m_Data.size()));
	Put(out, file.m_nHeaderStart);
	Put(out, file.m_nGlobalsStart);
	out.insert(out.end(), file.m_Data.begin(), file.m_Data.end());
	// The section comes last, so its absence is simply the end of the bytes.
	if (file.m_bHasClientSection)
	{
		out.insert(out.end(), SAVEFILE_CLIENT_MAGIC, SAVEFILE_CLIENT_MAGIC + 4);
		PutTokens(out, file.m_Client.m_Tokens);
		Put(out, static_cast<int32_t>(file.m_Client.m_Data.size()));
		Put(out, file.m_Client.m_nHeaderStart);
		out.insert(out.end(), file.m_Client.m_Data.begin(), file.m_Client.m_Data.end());
	}
	return out;
}

bool ParseSaveGameFile(const uint8_t *pBytes, size_t nBytes, CSaveGameFile &file, std::string &reason)
{
	CByteReader reader(pBytes, nBytes);
	char magic[4];
	uint32_t version = 0;
	if (!reader.GetBytes(magic, 4) || memcmp(magic, SAVEFILE_MAGIC, 4) != 0)
		return RejectWith(reason, "not a save file");
	if (!reader.Get(version) || version != SAVEFILE_VERSION)
		return RejectWith(reason, "a save file of another version");
	char level[SAVEFILE_LEVEL_NAME_BYTES];
	// Without a terminator inside the array, the assignment below would read past its end.
	if (!reader.GetBytes(level, sizeof(level)) || !memchr(level, '\0', sizeof(level)))
		return RejectWith(reason, "the level name is cut short");
	file.m_LevelName = level;
	int32_t tokenCount = 0;
	if (!reader.Get(file.m_nTickCount) || !reader.Get(file.m_flCurTime) || !reader.Get(tokenCount))
		return RejectWith(reason, "the header is cut short");
	// The range is stated positively and then negated, so that a NaN, which fails every
	// comparison, is refused too.
	if (file.m_nTickCount < 0 || !(file.m_flCurTime >= 0.0f && file.m_flCurTime < SAVEFILE_MAX_LEVEL_SECONDS))
		return RejectWith(reason, "the level clock is out of range");
	if (!GetTokens(reader, tokenCount, file.m_Tokens, reason))
		return false;
	int32_t dataSize = 0;
	if (!reader.Get(dataSize) || !reader.Get(file.m_nHeaderStart) || !reader.Get(file.m_nGlobalsStart))
		return RejectWith(reason, "the data sizes are cut short");
	// Keeps 0 <= headers <= globals <= size, so both offsets lie within the data. FillRecord adds
	// the header offset to a pointer on the strength of this.
	if (dataSize < 0 || dataSize > SAVEFILE_MAX_DATA_BYTES || file.m_nHeaderStart < 0 ||
		file.m_nHeaderStart > file.m_nGlobalsStart || file.m_nGlobalsStart > dataSize)
		return RejectWith(reason, "the data sizes are out of range");
	file.m_Data.resize(static_cast<size_t>(dataSize));
	if (!reader.GetBytes(file.m_Data.data(), file.m_Data.size()))
		return RejectWith(reason, "the data is cut short");
	// Clears what an earlier parse may have left in the same object.
	file.m_bHasClientSection = false;
	file.m_Client = CSaveGameSection();
	file.m_ClientSectionProblem.clear();
	if (reader.AtEnd())
		return true;
	char clientMagic[4];
	if (!reader.GetBytes(clientMagic, 4) || memcmp(clientMagic, SAVEFILE_CLIENT_MAGIC, 4) != 0)
		return RejectWith(reason, "bytes follow the data");
	// Once the magic has matched, a fault costs only the client's section: what was read of it is
	// dropped, the reason is kept and the parse still succeeds.
	if (!GetClientSection(reader, file.m_Client, file.m_ClientSectionProblem))
		file.m_Client = CSaveGameSection();
	else if (!reader.AtEnd())
	{
		file.m_Client = CSaveGameSection();
		file.m_ClientSectionProblem = "bytes follow the client section";
	}
	else
		file.m_bHasClientSection = true;
	return true;
}

bool CheckSaveClock(const CSaveGameFile &file, float flTickInterval, std::string &reason)
{
	if (!(flTickInterval > 0.0f))
		return RejectWith(reason, "the tick length is not positive");
	const double flTickSeconds = file.m_nTickCount * static_cast<double>(flTickInterval);
	if (file.m_nTickCount < 0 || flTickSeconds >= SAVEFILE_MAX_LEVEL_SECONDS ||
		!(file.m_flCurTime >= 0.0f && file.m_flCurTime < SAVEFILE_MAX_LEVEL_SECONDS))
		return RejectWith(reason, "the level clock lies past any level's length");
	// The time is kept as a float: it may stray from the tick's by its rounding.
	const double flSlack = flTickInterval + std::fabs(flTickSeconds) * 1.0e-6;
	// The slack is one tick plus a millionth of the time. At 0.015 s a tick, tick 1000 is 15 s
	// with a slack of 0.015015 s: 15.01 passes, 15.02 does not. The second part matters in long
	// levels, as floats near a million seconds lie 0.0625 s apart.
	if (std::fabs(flTickSeconds - file.m_flCurTime) > flSlack)
		return RejectWith(reason, "the level's tick and time disagree");
	return true;
}

bool FillSaveData(const CSaveGameFile &file, SaveGameBuffer_t *pData)
{
	return FillRecord(file.m_Tokens, file.m_Data, file.m_nHeaderStart, pData);
}

// Only the tokens and the data are replaced; the offsets, the level name and the clock are the
// caller's to set.
void CopySaveData(const SaveGameBuffer_t &data, CSaveGameFile &file)
{
	CopyRecord(data, file.m_Tokens, file.m_Data);
}

bool FillSaveData(const CSaveGameSection &section, SaveGameBuffer_t *pData)
{
	return FillRecord(section.m_Tokens, section.m_Data, section.m_nHeaderStart, pData);
}

void CopySaveData(const SaveGameBuffer_t &data, CSaveGameSection &section)
{
	CopyRecord(data, section.m_Tokens, section.m_Data);
}

bool IsValidSaveName(const std::string &name)
{
	if (name.empty() || name.size() > 63 || name.find("..") != std::string::npos)
		return false;
	// Slashes are not in the set, so a name stays a single path component. The ranges are spelled
	// out so that the locale has no say.
	return std::all_of(name.begin(), name.end(), [](char c) {
		return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
			   c == '.';
	});
}
