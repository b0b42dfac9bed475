// modeldata_t: one entry of the engine's model table: a brush model (the world or a
// brush entity's "*N", with its brushes), a sprite or a studio model.
#pragma once

#include "engine/level/brushmodel.h"
#include "engine/level/studiomodelfile.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum1/mathlib/vector.h"

#include <string>
#include <vector>

struct modeldata_t
{
	std::string m_Name;
	ModelType_t m_nType;
	Vector m_vecMins;
	Vector m_vecMaxs;
	// The brushes of a brush model, owned by the level; null for other kinds.
	const CBrushModel *m_pBrushes;
	// The points fixed to a studio model, numbered from 0; none for other kinds.
	std::vector<StudioAttachment_t> m_Attachments;
};
