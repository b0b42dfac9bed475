// The damage scaler's place on an entity's list of damage modifiers, and the
// entity's attack and received scales made from that list.
#include "dlls/entities/damage/damagescaler.h"

#include "dlls/entities/base/baseentity.h"

#include <algorithm>

CDamageScaler::~CDamageScaler()
{
	Detach();
}

void CDamageScaler::AttachToEntity(CBaseEntity *pEntity)
{
	Detach();
	if (!pEntity)
		return;
	pEntity->m_DamageModifiers.push_back(this);
	m_hEntity = pEntity;
}

void CDamageScaler::Detach()
{
	if (CBaseEntity *pEntity = GetEntity())
	{
		std::vector<CDamageScaler *> &modifiers = pEntity->m_DamageModifiers;
		auto found = std::find(modifiers.begin(), modifiers.end(), this);
		if (found != modifiers.end())
			modifiers.erase(found);
	}
	m_hEntity = EHANDLE();
}

namespace
{
float ProductOfScales(const std::vector<CDamageScaler *> &modifiers, bool appliesToReceived)
{
	float scale = 1.0f;
	for (const CDamageScaler *pModifier : modifiers)
	{
		if (pModifier->AppliesToReceived() == appliesToReceived)
			scale *= pModifier->GetScale();
	}
	return scale;
}
} // namespace

float CBaseEntity::GetAttackDamageScale(CBaseEntity *)
{
	return ProductOfScales(m_DamageModifiers, false);
}

float CBaseEntity::GetReceivedDamageScale(CBaseEntity *)
{
	return ProductOfScales(m_DamageModifiers, true);
}
