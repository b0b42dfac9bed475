// CPointTemplatePrecacher: the point templates of the level being loaded, kept
// until the level's entities are parsed, when each precaches what it creates.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "game_shared/gamesystem.h"

#include <vector>

class CPointTemplate;

class CPointTemplatePrecacher final : public CAutoGameSystem
{
public:
	void Shutdown() override { m_Templates.clear(); }
	void LevelInitPreEntity() override { m_Templates.clear(); }

	void AddToPrecache(CPointTemplate *pTemplate);
	// Has every listed point template precache its templates, then empties the list.
	void PrecachePointTemplates();

private:
	std::vector<EHANDLE> m_Templates;
};

CPointTemplatePrecacher &PointTemplatePrecacher();
