// modeldata_t: one entry of the engine's model table: a brush model (the world or a
// brush entity's "*N", with its brushes), a sprite or a studio model.
#pragma once

#include "engine/level/brushmodel.h"
#include "engine/level/studiomodelloader.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/vector.h"

#include <memory>
#include <string>
#include <vector>

// One point fixed to a studio model, placed relative to the model's origin in
// the model's bind pose.
struct ModelAttachment_t
{
	std::string m_Name;
	Matrix3x4 m_matLocal;
};

struct modeldata_t
{
	std::string m_Name;
	ModelType_t m_nType;
	Vector m_vecMins;
	Vector m_vecMaxs;
	// The brushes of a brush model, owned by the level; null for other kinds.
	const CBrushModel *m_pBrushes;
	// The points fixed to a studio model, numbered from 0; none for other kinds.
	std::vector<ModelAttachment_t> m_Attachments;
	// The loaded file of a studio model; null for other kinds and for a studio
	// model that could not be loaded.
	std::shared_ptr<const CStudioModelData> m_pStudio;
	// The collision text of a brush model (its brushes as the physics library
	// reads them); empty for other kinds.
	std::string m_BrushCollisionText;
	// The distinct surfaces a brush model's faces are drawn with (DrawnSurfaceNames);
	// none for other kinds.
	std::vector<std::string> m_DrawnSurfaces;
	// The entry's index in the model table that holds it; set when it is entered.
	int m_nIndex = -1;
};
