#include "engine/level/hostlevel.h"

#include "engine/level/levelloader.h"
#include "ostrum0/dbg.h"

bool CHostLevel::Load(IQFileSystem *pFileSystem, const std::string &name)
{
	std::string error;
	std::unique_ptr<CLevel> pLevel = LoadLevelFile(pFileSystem, name, error);
	if (!pLevel)
	{
		Warning("%s\n", error.c_str());
		return false;
	}
	SetLevel(std::move(pLevel), pFileSystem);
	return true;
}

void CHostLevel::SetLevel(std::unique_ptr<CLevel> pLevel, IQFileSystem *pFileSystem)
{
	m_pWorldEntity = nullptr;
	m_pLevel = std::move(pLevel);
	m_Models.Reset(m_pLevel.get(), pFileSystem);
}

int CHostLevel::WorldPointContents(const Vector &point) const
{
	return m_pLevel ? m_pLevel->World().PointContents(point) : 0;
}

CHostLevel &HostLevel()
{
	static CHostLevel s_Level;
	return s_Level;
}
