/*
 * Drops soda cans from a hidden, non-solid dispenser and heals the player who takes one. Use
 * creates a can, which then goes through a fixed sequence: ballistic fall, CanThink, CanTouch,
 * removal. Both sides share m_CanInDispenser, set by Use and cleared by CanTouch through the can's
 * owner, while m_hCan lets Use notice a can that vanished untaken.
 */
#include "dlls/effects/beverage.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "qstdlib/random.h"
#include "qstdlib/strtools.h"

#include <cstdlib>

namespace
{
constexpr const char *CAN_MODEL = "models/can.mdl";
constexpr const char *CAN_BOUNCE_SOUND = "ItemSoda.Bounce";
constexpr int DEFAULT_CANS = 10;
// The beverage type whose cans each take a random skin of the first six.
constexpr int RANDOM_BEVERAGE = 6;
constexpr int LAST_RANDOM_SKIN = 5;
constexpr float CAN_SETTLE_TIME = 0.5f;
} // namespace

ENTITY_FACTORY(env_beverage, CEnvBeverage);
ENTITY_FACTORY(item_sodacan, CItemSoda);

DATADESC_BEGIN(CEnvBeverage)
	DATADESC_MEMBER(m_CanInDispenser, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_nBeverageType, FIELD_INTEGER),
	DATADESC_MEMBER(m_hCan, FIELD_EHANDLE),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Activate", InputActivate),
DATADESC_END(CEnvBeverage)

DATADESC_BEGIN(CItemSoda)
	DATADESC_FUNCTION(CanThink),
	DATADESC_CONTACT(CanTouch),
DATADESC_END(CItemSoda)

bool CEnvBeverage::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (Q_stricmp(pszKeyName, "beveragetype") != 0)
		return BaseClass::KeyValue(pszKeyName, pszValue);
	m_nBeverageType = std::atoi(pszValue);
	return true;
}

void CEnvBeverage::Precache()
{
	PrecacheModel(CAN_MODEL);
}

void CEnvBeverage::Spawn()
{
	Precache();
	SetSolid(SOLIDTYPE_NONE);
	AddEffects(EF_HIDDEN);
	m_CanInDispenser = false;
	// Zero counts as unset and becomes 10 cans; a negative health stays and yields none, since Use
	// needs at least 1.
	if (m_iHealth == 0)
		m_iHealth = DEFAULT_CANS;
}

void CEnvBeverage::Use(CBaseEntity *, CBaseEntity *, UseMode_t, float)
{
	// A can removed without being touched never clears the flag, so a dead handle must do it or
	// the dispenser would stay blocked.
	if (!m_hCan.Get())
		m_CanInDispenser = false;
	if (m_CanInDispenser || m_iHealth < 1)
		return;
	auto *pCan =
		static_cast<CItemSoda *>(CBaseEntity::Create("item_sodacan", GetLocalOrigin(), GetLocalAngles(), this));
	if (!pCan)
		return;
	// Type 6 draws a skin from 0 to 5; another type is itself the skin number.
	pCan->SetSkin(m_nBeverageType == RANDOM_BEVERAGE ? RandomInt(0, LAST_RANDOM_SKIN) : m_nBeverageType);
	m_CanInDispenser = true;
	m_hCan = pCan;
	// Counted only once a can exists, so a failed creation costs nothing.
	--m_iHealth;
}

void CEnvBeverage::InputActivate(inputparams_t &params)
{
	Use(params.pActivator, params.pCaller, USEMODE_SWITCH_ON, 0.0f);
}

void CItemSoda::Precache()
{
	PrecacheModel(CAN_MODEL);
	PrecacheScriptSound(CAN_BOUNCE_SOUND);
}

void CItemSoda::Spawn()
{
	Precache();
	SetSolid(SOLIDTYPE_NONE);
	SetMoveType(MOVETYPE_BALLISTIC);
	UTIL_SetModel(this, CAN_MODEL);
	UTIL_SetSize(this, Vector(0, 0, 0), Vector(0, 0, 0));
	SetThink(&CItemSoda::CanThink);
	SetNextThink(CurrentTime() + CAN_SETTLE_TIME);
}

void CItemSoda::CanThink()
{
	EmitSound(CAN_BOUNCE_SOUND);
	SetSolid(SOLIDTYPE_BOX);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_TRIGGER);
	UTIL_SetSize(this, Vector(-8, -8, 0), Vector(8, 8, 8));
	SetThink(nullptr);
	// Set only now, so the can cannot be taken during its first half second.
	m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CItemSoda::CanTouch);
}

void CItemSoda::CanTouch(CBaseEntity *pOther)
{
	if (!pOther || !pOther->IsPlayer())
		return;
	pOther->TakeHealth(1.0f, 0);
	// The cast gives null for a can without a dispenser as owner, which still heals.
	if (auto *pDispenser = dynamic_cast<CEnvBeverage *>(GetOwnerEntity()))
		pDispenser->m_CanInDispenser = false;
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetMoveType(MOVETYPE_NONE);
	AddEffects(EF_HIDDEN);
	// Cleared at once so that the can heals only one time; the removal itself is left to a think,
	// outside this touch call.
	m_pfnTouch = nullptr;
	SetThink(&CBaseEntity::SUB_Remove);
	SetNextThink(CurrentTime());
}
