/*
 * Owns the running level and swaps it as a whole: a new level is read completely before SetLevel
 * drops the old one, forgets the world entity, resets the model table and raises the serial.
 */
#include "engine/level/hostlevel.h"

#include "engine/level/levelloader.h"
#include "engine/services/engineserver.h"
#include "interfaces/edict.h"
#include "interfaces/iserverunknown.h"
#include "ostrum0/dbg.h"

void CHostLevel::SetFileSystem(IQFileSystem *pFileSystem)
{
	m_pFileSystem = pFileSystem;
	m_Models.SetFileSystem(pFileSystem);
}

std::unique_ptr<CLevel> CHostLevel::Read(const std::string &name) const
{
	// This text survives only when no file system is set, as LoadLevelFile is then not called.
	std::string error = "\"" + name + "\": no game directory to load levels from";
	std::unique_ptr<CLevel> pLevel = m_pFileSystem ? LoadLevelFile(m_pFileSystem, name, error) : nullptr;
	if (!pLevel)
		Warning("%s\n", error.c_str());
	return pLevel;
}

bool CHostLevel::Load(const std::string &name)
{
	std::unique_ptr<CLevel> pLevel = Read(name);
	if (!pLevel)
		return false;
	SetLevel(std::move(pLevel));
	return true;
}

void CHostLevel::SetWorldEntity(IServerUnknown *pWorld)
{
	m_pWorldEntity = pWorld;
	m_hWorld = pWorld ? pWorld->GetRefEHandle() : CEntityHandleBase();
	entityslot_t *pEdict = m_hWorld.IsValid() ? EngineServer().EdictOfIndex(m_hWorld.GetEntryIndex()) : nullptr;
	// The edict is kept only if it holds this very object; otherwise WorldEntity returns the
	// pointer as it was set.
	m_pWorldEdict = pEdict && !pEdict->IsFree() && pEdict->GetUnknown() == pWorld ? pEdict : nullptr;
}

IServerUnknown *CHostLevel::WorldEntity() const
{
	if (!m_pWorldEdict)
		return m_pWorldEntity;
	// A removed entity frees its edict before its memory goes: only an object
	// an edict still holds is asked for its handle.
	IServerUnknown *pHeld = m_pWorldEdict->IsFree() ? nullptr : m_pWorldEdict->GetUnknown();
	// Comparing handles tells the world from another entity that has since taken the same edict.
	return pHeld && pHeld->GetRefEHandle() == m_hWorld ? pHeld : nullptr;
}

void CHostLevel::SetLevel(std::unique_ptr<CLevel> pLevel)
{
	// Clears pointer, edict and handle together, so the old world is not reported for the new
	// level.
	SetWorldEntity(nullptr);
	m_pLevel = std::move(pLevel);
	m_Models.Reset(m_pLevel.get());
	++m_nLevelSerial;
}

const std::string &CHostLevel::EntityText() const
{
	// Static, so the returned reference stays valid without a level.
	static const std::string s_NoText;
	return m_pLevel ? m_pLevel->EntityText() : s_NoText;
}

int CHostLevel::WorldPointContents(const Vector &point) const
{
	return m_pLevel ? m_pLevel->World().PointContents(point) : 0;
}

bool CHostLevel::AllowsReplacement(const char *pszCommand) const
{
	// A count rather than a flag, so overlapping starts keep refusing until the last one ends.
	if (m_nStarting == 0)
		return true;
	Warning("%s: refused while a level is starting; the level being started goes on\n", pszCommand);
	return false;
}

CHostLevel &HostLevel()
{
	static CHostLevel s_Level;
	return s_Level;
}
