// The entity table of a save file as the host can read it before any level
// ends: the rows the server's "Entities" block writes into the header part
// (class name, required edict, where the entity's data lies), found through
// the block set's header table. The host refuses a save whose table restores
// no world, and the save fuzzer aims its changes at the rows.
#pragma once

#include "engine/host/savegamefile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One row; a field the row leaves out reads as the server's reader empties it (0).
struct SaveEntityRow_t
{
	int32_t m_nEdictIndex = 0;
	int32_t m_nLocation = 0;
	int32_t m_nSize = 0;
	uint32_t m_nFlags = 0;
	std::string m_ClassName;
	// Where the class name's text lies in the file's data and its record's size
	// (0 when the row names no class).
	size_t m_nClassNameAt = 0;
	uint16_t m_nClassNameBytes = 0;
};

// False, with the reason, when the header part holds no readable "Entities" table.
bool ReadSaveEntityTable(const CSaveGameFile &file, std::vector<SaveEntityRow_t> &rows, std::string &reason);
// Whether the save restores a world: its table has a "worldspawn" row on edict
// 0 whose data lies in the body part. False, with the reason, otherwise.
bool SaveRestoresWorld(const CSaveGameFile &file, std::string &reason);
