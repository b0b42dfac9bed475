// The proxies that read the local player (they store nothing while there is
// none), each scaled by its "scale" key, read once: "PlayerProximity" (the
// distance between the entity's centre and the player's), "PlayerView" (how
// straight ahead of the player the entity lies, from scale ahead to -scale
// behind), "PlayerSpeed" (the player's speed) and "PlayerPosition" (the
// player's centre, as a vector). The last two do not need an entity.
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/materials/framework/entitymaterialproxy.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/resultproxy.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"

namespace
{
// A result proxy of the local player with a plain "scale" key.
class CPlayerResultProxy : public CResultProxy
{
public:
	explicit CPlayerResultProxy(float flDefaultScale) : m_flScale(flDefaultScale) {}
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override
	{
		m_flScale = pKeyValues->GetFloat("scale", m_flScale);
		return CResultProxy::Init(pMaterial, pKeyValues);
	}

protected:
	float m_flScale;
};

class CPlayerProximityProxy final : public CPlayerResultProxy
{
public:
	CPlayerProximityProxy() : CPlayerResultProxy(0.002f) {}
	void OnBind(void *pBindData) override
	{
		C_BaseEntity *pEntity = BindDataEntity(pBindData);
		C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
		if (pEntity && pPlayer)
			StoreFloatResult(pEntity->WorldSpaceCenter().DistTo(pPlayer->WorldSpaceCenter()) * m_flScale);
	}
};

class CPlayerViewProxy final : public CPlayerResultProxy
{
public:
	CPlayerViewProxy() : CPlayerResultProxy(2.0f) {}
	void OnBind(void *pBindData) override
	{
		C_BaseEntity *pEntity = BindDataEntity(pBindData);
		C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
		if (!pEntity || !pPlayer)
			return;
		Vector forward;
		AnglesToForward(pPlayer->GetAbsAngles(), forward);
		Vector toEntity = pEntity->WorldSpaceCenter() - pPlayer->WorldSpaceCenter();
		VectorNormalize(toEntity);
		StoreFloatResult(forward.Dot(toEntity) * m_flScale);
	}
};

class CPlayerSpeedProxy final : public CPlayerResultProxy
{
public:
	CPlayerSpeedProxy() : CPlayerResultProxy(0.005f) {}
	void OnBind(void *) override
	{
		if (C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer())
			StoreFloatResult(pPlayer->GetLocalVelocity().Length() * m_flScale);
	}
};

class CPlayerPositionProxy final : public CPlayerResultProxy
{
public:
	CPlayerPositionProxy() : CPlayerResultProxy(0.005f) {}
	void OnBind(void *) override
	{
		if (C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer())
		{
			const Vector position = pPlayer->WorldSpaceCenter() * m_flScale;
			m_pResult->SetVecValue(position.x, position.y, position.z);
		}
	}
};
} // namespace

PUBLISH_MATERIAL_PROXY(CPlayerProximityProxy, "PlayerProximity");
PUBLISH_MATERIAL_PROXY(CPlayerViewProxy, "PlayerView");
PUBLISH_MATERIAL_PROXY(CPlayerSpeedProxy, "PlayerSpeed");
PUBLISH_MATERIAL_PROXY(CPlayerPositionProxy, "PlayerPosition");
