// Collision texts and vehicle scripts: any bytes read as a model's solids give
// pieces that enclose a volume under distinct indices, and the key parser walks
// every block to the end whatever each block holds.
#include "qphysics/text/collisionmodeltext.h"
#include "qphysics/text/collisiontextreport.h"
#include "qphysics/text/qphysicskeyparser.h"

#include "ostrum0/dbg.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <strings.h>

namespace
{
SpewRetval_t FuzzCollisionTextSilentSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

// Takes every key as it comes; the values are looked at so that each is read.
class CFuzzCollisionKeys : public IQPhysicsKeyHandler
{
public:
	void ParseKeyValue(void *, const char *pKey, const char *pValue) override
	{
		m_nLength += strlen(pKey) + strlen(pValue);
	}
	void SetDefaults(void *) override { ++m_nDefaults; }

	size_t m_nLength = 0;
	int m_nDefaults = 0;
};

void CheckSolids(const std::string &text)
{
	CCollisionTextReport report("fuzz", false);
	const CollisionModelData_t data = ReadCollisionModelText(text, report);
	std::set<int> indices;
	for (const CollisionSolid_t &solid : data.m_Solids)
	{
		if (solid.m_Pieces.empty() || !indices.insert(solid.m_nIndex).second)
			__builtin_trap();
		for (const CollisionPiece_t &piece : solid.m_Pieces)
			if (!PointsEncloseVolume(piece.m_Points) || piece.m_nMaterial < 0 ||
				piece.m_nMaterial >= PHYS_MATERIAL_TABLE_SIZE)
				__builtin_trap();
	}
}

void WalkBlocks(const std::string &text)
{
	CQPhysicsKeyParser parser(text, "fuzz");
	CFuzzCollisionKeys handler;
	while (!parser.IsFinished())
	{
		const char *pszName = parser.GetCurrentBlockName();
		physsoliddesc_t solid;
		physfluiddesc_t fluid;
		ragdolljointdesc_t joint;
		physvehicledesc_t vehicle;
		int table[PHYS_MATERIAL_TABLE_SIZE] = {};
		if (!strcasecmp(pszName, "solid"))
			parser.ReadSolid(&solid, &handler);
		else if (!strcasecmp(pszName, "fluid"))
			parser.ReadFluid(&fluid, &handler);
		else if (!strcasecmp(pszName, "ragdollconstraint"))
			parser.ReadRagdollJoint(&joint, &handler);
		else if (!strcasecmp(pszName, "vehicle"))
			parser.ReadVehicle(&vehicle, &handler);
		else if (!strcasecmp(pszName, "materialtable"))
			parser.ReadMaterialTable(table);
		else if (!strcasecmp(pszName, "skip"))
			parser.SkipBlock();
		else
			parser.ReadCustom(nullptr, &handler);
		if (vehicle.axleCount < 0 || vehicle.axleCount > PHYS_VEHICLE_MAX_AXLES || vehicle.engine.gearCount < 0 ||
			vehicle.engine.gearCount > PHYS_VEHICLE_MAX_GEARS || solid.name[PHYS_KEY_NAME_SIZE - 1] ||
			fluid.surfaceprop[PHYS_KEY_NAME_SIZE - 1])
			__builtin_trap();
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(FuzzCollisionTextSilentSpew);
	const std::string text(reinterpret_cast<const char *>(pData), size);
	CheckSolids(text);
	WalkBlocks(text);
	return 0;
}
