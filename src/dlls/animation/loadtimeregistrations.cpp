/*
 * Runs the setup functions of several server classes during static initialisation and notes each
 * object they yield. The initialiser of a file-level constant starts the run, the small note
 * functions all end in NoteRow, and that appends to one shared list which LoadTimeRegistrationRun
 * hands out. The order of calls matters: it gives the rows their numbers, and a table's property
 * count is read at the moment it is noted.
 */
#include "dlls/animation/loadtimeregistrations.h"

#include "dlls/effects/envshake.h"
#include "dlls/effects/envspark.h"
#include "dlls/effects/physicsshake.h"
#include "dlls/effects/sprites/sprite.h"
#include "dlls/world/brushes/funcqphysicsclip.h"
#include "dlls/world/funcrotating.h"
#include "game_shared/saverestore/entitytable.h"
#include "game_shared/saverestore/saverestoreblockset.h"
#include "ostrum1/network/sendtable.h"

SEND_TABLE_DECLARE(DT_FuncConveyor);
SEND_TABLE_DECLARE(DT_Sprite);

namespace
{
// The map class name the clip's factory is installed under.
constexpr char QPHYSICS_CLIP_CLASSNAME[] = "func_clip_qphysics";

// The list lives inside the function, so it is constructed on first use and is ready even when
// another file's initialiser asks for it first.
std::vector<LoadTimeRegistration> &LoadTimeRun()
{
	static std::vector<LoadTimeRegistration> s_Run;
	return s_Run;
}

void NoteRow(LoadTimeObjectKind kind, const char *pszName, int entries, const void *pObject)
{
	std::vector<LoadTimeRegistration> &run = LoadTimeRun();
	// The size is read before the row goes in, so the first row gets 1.
	run.push_back({static_cast<int>(run.size()) + 1, kind, pszName, entries, pObject});
}

void NoteDescription(LoadTimeObjectKind kind, const datadescmap_t *pMap)
{
	NoteRow(kind, pMap->m_pszClassName, pMap->m_nEntries, pMap);
}

void NoteTable(const SendPropTable &table)
{
	NoteRow(LOADTIME_NETWORK_TABLE, table.m_pszName, table.m_nProps, &table);
}

// The run, in its order.
bool RunLoadTimeRegistrations()
{
	SetUpSendTable_DT_FuncConveyor();
	// Noted after its setup, since the property count is copied into the row and would not follow
	// later changes.
	NoteTable(DT_FuncConveyor);
	NoteDescription(LOADTIME_DATA_DESCRIPTION, CFuncRotating::SetUpDataDescMap());
	NoteDescription(LOADTIME_DATA_DESCRIPTION, CFuncQPhysicsClip::SetUpDataDescMap());
	NoteRow(LOADTIME_ENTITY_FACTORY, QPHYSICS_CLIP_CLASSNAME, -1, FuncQPhysicsClipFactory());
	NoteDescription(LOADTIME_DATA_DESCRIPTION, CPhysicsShake::SetUpDataDescMap());
	NoteDescription(LOADTIME_DATA_DESCRIPTION, CEnvShake::SetUpDataDescMap());
	NoteDescription(LOADTIME_DATA_DESCRIPTION, CEnvSpark::SetUpDataDescMap());
	NoteDescription(LOADTIME_DATA_DESCRIPTION, EntityTableDataDesc());
	NoteDescription(LOADTIME_DATA_DESCRIPTION, SaveRestoreBlockHeader_t::SetUpDataDescMap());
	NoteRow(LOADTIME_BLOCK_SET, GameSaveRestoreBlockSet().GetBlockName(), -1, &GameSaveRestoreBlockSet());
	NoteDescription(LOADTIME_DATA_DESCRIPTION, CSprite::SetUpDataDescMap());
	NoteDescription(LOADTIME_PREDICTION_DESCRIPTION, CSprite::SetUpPredictionDescMap());
	// The sprite's record keeps only the address of its table, so it is
	// registered before the table is given its properties.
	const ClassTableRegistration *pSpriteClass = CSprite::GetServerClassStatic();
	NoteRow(LOADTIME_SERVER_CLASS, pSpriteClass->m_pNetworkName, -1, pSpriteClass);
	// The sprite's table gets two rows: this one for the bare object, with -1 for its entries, and
	// one after the setup with the real count.
	NoteRow(LOADTIME_NETWORK_TABLE_OBJECT, "DT_Sprite", -1, &DT_Sprite);
	SetUpSendTable_DT_Sprite();
	NoteTable(DT_Sprite);
	return true;
}

// Exists only for its initialiser, which starts the run; its value is not read.
[[maybe_unused]] const bool s_bLoadTimeRegistrationsRun = RunLoadTimeRegistrations();
} // namespace

const std::vector<LoadTimeRegistration> &LoadTimeRegistrationRun()
{
	return LoadTimeRun();
}
