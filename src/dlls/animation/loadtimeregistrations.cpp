#include "dlls/animation/loadtimeregistrations.h"

#include "dlls/world/funcrotating.h"
#include "game_shared/saverestore/entitytable.h"
#include "game_shared/saverestore/saverestoreblockset.h"

namespace
{
std::vector<LoadTimeRegistration> &LoadTimeRun()
{
	static std::vector<LoadTimeRegistration> s_Run;
	return s_Run;
}

void NoteDescription(int order, const datadescmap_t *pMap)
{
	LoadTimeRun().push_back({order, LOADTIME_DATA_DESCRIPTION, pMap->m_pszClassName, pMap->m_nEntries});
}

// The run, in its order. Each builder makes its object once; a builder the
// class's own file has run already hands back the finished object.
bool RunLoadTimeRegistrations()
{
	NoteDescription(2, CFuncRotating::SetUpDataDescMap());
	NoteDescription(8, EntityTableDataDesc());
	NoteDescription(9, SaveRestoreBlockHeader_t::SetUpDataDescMap());
	LoadTimeRun().push_back({10, LOADTIME_BLOCK_SET, GameSaveRestoreBlockSet().GetBlockName(), -1});
	return true;
}

[[maybe_unused]] const bool s_bLoadTimeRegistrationsRun = RunLoadTimeRegistrations();
} // namespace

const std::vector<LoadTimeRegistration> &LoadTimeRegistrationRun()
{
	return LoadTimeRun();
}
