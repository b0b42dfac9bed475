#include "dlls/physics/environment/masscenteroverride.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/physics/physicshook.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/keptrecords.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicskeys.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <cstring>

namespace
{
// Shorter offsets leave the model's own centre of mass.
constexpr float MASSCENTER_MIN_OFFSET = 0.03125f;

// The world point the record puts the centre of mass at.
Vector OverridePoint(const masscenteroverride_t &record, CBaseEntity *pEntity, const CPhysCollide *pCollide)
{
	if (record.kind != MASSCENTER_ON_AXIS || !physcollision || !pCollide)
		return record.origin;
	Vector modelCenter;
	TransformPoint(physcollision->CollideMassCenter(pCollide), pEntity->EntityToWorldTransform(), modelCenter);
	const float along = modelCenter.Dot(record.axis) - record.origin.Dot(record.axis);
	return record.origin + record.axis * along;
}
} // namespace

// A record whose target never builds its body waits until the level ends, and
// templates can spawn such records without end: past the kept-record cap the
// older half is dropped.
void PhysAddMassCenterOverride(const masscenteroverride_t &record)
{
	if (HasText(record.iszName))
		KeepRecord(PhysicsGameSystem().MassCenterOverrides(), record);
}

void PhysApplyMassCenterOverride(CBaseEntity *pEntity, const CPhysCollide *pCollide, physsoliddesc_t &solid)
{
	std::vector<masscenteroverride_t> &records = PhysicsGameSystem().MassCenterOverrides();
	const char *pszName = STRING(pEntity->GetEntityName());
	for (size_t i = 0; i < records.size(); ++i)
	{
		if (!*pszName || strcmp(STRING(records[i].iszName), pszName))
			continue;
		const Vector point = OverridePoint(records[i], pEntity, pCollide);
		InverseTransformPoint(point, pEntity->EntityToWorldTransform(), solid.massCenterOverride);
		records[i] = records.back();
		records.pop_back();
		if (solid.massCenterOverride.Length() > MASSCENTER_MIN_OFFSET)
			solid.params.pMassCenterOverride = &solid.massCenterOverride;
		return;
	}
}
