// CDamageScaler: a multiplier of one entity's damage, scaling either the damage
// the entity deals or the damage it receives. Whoever creates a scaler owns it;
// the entity's list of damage modifiers only refers to it.
#pragma once

#include "game_shared/entitylist/ehandle.h"

class CBaseEntity;

class CDamageScaler
{
public:
	CDamageScaler() = default;
	// A scaler still on an entity's list takes itself off before it goes.
	~CDamageScaler();
	CDamageScaler(const CDamageScaler &) = delete;
	CDamageScaler &operator=(const CDamageScaler &) = delete;

	void SetScale(float scale) { m_flScale = scale; }
	float GetScale() const { return m_flScale; }
	void SetAppliesToReceived(bool appliesToReceived) { m_bAppliesToReceived = appliesToReceived; }
	bool AppliesToReceived() const { return m_bAppliesToReceived; }

	// The entity whose list holds this scaler, or null.
	CBaseEntity *GetEntity() const { return m_hEntity.Get(); }
	// Leaves the entity it was on, then joins the end of this entity's list.
	void AttachToEntity(CBaseEntity *pEntity);
	// Leaves the entity's list while that entity still exists; the handle becomes invalid.
	void Detach();

private:
	float m_flScale = 1.0f;
	EHANDLE m_hEntity;
	bool m_bAppliesToReceived = false;
};
