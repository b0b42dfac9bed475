// CSaveGameFile: the host's save file, "save/NAME.sav" of the game directory:
// a header (magic, version, level, clock), the name tokens of the server's
// save data, then the data itself (block bodies, block headers, then the
// global entity states); then, when the client saved state, the client's
// section: its own name tokens and save data. Files without a client section
// (those written before the client saved anything) stay whole save files.
// game/save/README.md describes the layout. Save files are outside input:
// the parser checks every size and refuses anything it does not expect.
#pragma once

#include "interfaces/savegamebuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr char SAVEFILE_MAGIC[4] = {'V', 'S', 'A', 'V'};
constexpr uint32_t SAVEFILE_VERSION = 2;
constexpr int SAVEFILE_LEVEL_NAME_BYTES = 32;
// A saved level clock past this many seconds (about 115 days) is refused: no
// level runs that long, and a clock below it runs on for years of ticks before
// its tick count could overflow.
constexpr float SAVEFILE_MAX_LEVEL_SECONDS = 1.0e7f;
// The server's token table and buffer never exceed these.
constexpr int SAVEFILE_MAX_TOKENS = 4095;
constexpr int SAVEFILE_MAX_DATA_BYTES = 0x200000;

struct SaveFileToken_t
{
	uint16_t m_nSlot;
	std::string m_Name;
};

constexpr char SAVEFILE_CLIENT_MAGIC[4] = {'V', 'C', 'L', 'I'};

// The client's save data: its name tokens, its data (block bodies, then the
// block headers) and where the headers begin.
struct CSaveGameSection
{
	std::vector<SaveFileToken_t> m_Tokens;
	int32_t m_nHeaderStart = 0;
	std::vector<char> m_Data;
};

// What became of the client library's part of a save: nothing to write (no
// client, no level on it, or no save data made), written into the section, or
// not encoded whole, when the save must not be written.
enum class ClientSaveResult
{
	NONE,
	WRITTEN,
	NOT_ENCODED
};

struct CSaveGameFile
{
	std::string m_LevelName;
	int32_t m_nTickCount = 0;
	float m_flCurTime = 0.0f;
	std::vector<SaveFileToken_t> m_Tokens;
	// Where the block headers begin in the data.
	int32_t m_nHeaderStart = 0;
	// Where the global entity states begin, after the headers.
	int32_t m_nGlobalsStart = 0;
	std::vector<char> m_Data;
	// The client's section, when the file has one whole.
	bool m_bHasClientSection = false;
	CSaveGameSection m_Client;
	// Why a client section that follows the data was refused; empty when none was.
	// The server's part of such a file still loads.
	std::string m_ClientSectionProblem;
};

// The file's bytes.
std::vector<uint8_t> SerializeSaveGameFile(const CSaveGameFile &file);
// False, with the reason, for bytes that are not a whole save file of this
// version. A damaged client section does not make the file unreadable: the
// file then has no client section and says why.
bool ParseSaveGameFile(const uint8_t *pBytes, size_t nBytes, CSaveGameFile &file, std::string &reason);
// False, with the reason, when the file's tick and time do not name the same
// moment at the given tick length, or lie past the longest level clock.
bool CheckSaveClock(const CSaveGameFile &file, float flTickInterval, std::string &reason);
// Fills a fresh save-data record of the server from the file: the data, the
// tokens (which point into the file, so it must outlive the record) and the
// buffer size cut to the data; the position at the block headers. False when
// the record cannot hold the file.
bool FillSaveData(const CSaveGameFile &file, SaveGameBuffer_t *pData);
// Copies a written record's data (every used byte) and its name tokens into the file.
void CopySaveData(const SaveGameBuffer_t &data, CSaveGameFile &file);
// The same for the client's section: a fresh client record filled from it
// (positioned at its block headers), and a written client record copied into it.
bool FillSaveData(const CSaveGameSection &section, SaveGameBuffer_t *pData);
void CopySaveData(const SaveGameBuffer_t &data, CSaveGameSection &section);
// Whether NAME may name a save: letters, digits, '_', '-' and '.', no "..", at most 63 characters.
bool IsValidSaveName(const std::string &name);
