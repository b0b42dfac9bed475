/*
 * Keeps a prop hidden until a target entity is found by name, then shows it and makes it follow
 * that target. Activate does this for the initial owner and SetAttached for later ones, both
 * through AttachTo. Spawn and Detach share Hide. On a restore, OnRestore must run before Activate,
 * which reads the flag it sets.
 */
#include "dlls/physics/props/ornamentprop.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "interfaces/icollideable.h"
#include "ostrum0/dbg.h"

ENTITY_FACTORY(prop_dynamic_ornament, COrnamentProp);

DATADESC_BEGIN(COrnamentProp)
	DATADESC_KEY(m_initialOwner, FIELD_STRING, "InitialOwner"),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetAttached", InputSetAttached),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Detach", InputDetach),
DATADESC_END(COrnamentProp)

void COrnamentProp::Spawn()
{
	BaseClass::Spawn();
	if (!IsMarkedForDeletion())
		Hide();
}

void COrnamentProp::Activate()
{
	// Names CBaseAnimating directly, so an Activate in the classes between is bypassed.
	CBaseAnimating::Activate();
	if (m_takedamage == DAMAGEMODE_IMMUNE && GetHealth() != 0)
		Warning("%s has a health specified in model '%s'. Use prop_physics or prop_dynamic instead.\n",
				GetClassname(), STRING(GetModelName()));
	if (m_initialOwner != STRING_NONE && !m_bRestored)
		AttachTo(STRING(m_initialOwner), this);
}

void COrnamentProp::OnRestore()
{
	BaseClass::OnRestore();
	m_bRestored = true;
}

void COrnamentProp::AttachTo(const char *pszEntityName, CBaseEntity *pActivator)
{
	CBaseEntity *pTarget = gEntList.FindEntityByName(nullptr, pszEntityName, pActivator);
	// Nothing has been changed yet, so a failed lookup leaves an earlier attachment as it was.
	if (!pTarget)
		return;
	RemoveEffects(EF_HIDDEN);
	UpdateTransmitState();
	FollowEntity(pTarget, true);
}

void COrnamentProp::InputSetAttached(inputparams_t &params)
{
	AttachTo(params.value.String(), params.pActivator);
}

void COrnamentProp::InputDetach(inputparams_t &)
{
	Hide();
}

void COrnamentProp::Hide()
{
	SetOwnerEntity(nullptr);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetMoveType(MOVETYPE_NONE);
	AddEffects(EF_HIDDEN);
}
