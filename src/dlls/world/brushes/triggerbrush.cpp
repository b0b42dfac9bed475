/*
 * Makes a brush a trigger volume and turns touch and use events into outputs. StartTouch, EndTouch
 * and Use run the same steps: ask PassesInputFilter, check the bit that mutes their kind of event,
 * fire the output, then hand the event to the base class unless m_iDontMessageParent is set.
 */
#include "dlls/world/brushes/triggerbrush.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/world/triggers/basetrigger.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/strtools.h"

ENTITY_FACTORY(trigger_brush, CTriggerBrush);

DATADESC_BEGIN(CTriggerBrush)
	DATADESC_OUTPUT(m_OnStartTouch, "OnStartTouch"),
	DATADESC_OUTPUT(m_OnEndTouch, "OnEndTouch"),
	DATADESC_OUTPUT(m_OnUse, "OnUse"),
	DATADESC_KEY(m_iInputFilter, FIELD_INTEGER, "InputFilter"),
	DATADESC_KEY(m_iDontMessageParent, FIELD_INTEGER, "DontMessageParent"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputEnable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputDisable),
DATADESC_END(CTriggerBrush)

void CTriggerBrush::Spawn()
{
	SetSolid(SOLIDTYPE_BRUSH);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_TRIGGER);
	SetMoveType(MOVETYPE_NONE);
	SetModel(STRING(GetModelName()));
	// The volume is drawn only while the showtriggers convar is nonzero at spawn.
	if (showtriggers.GetInt() == 0)
		AddEffects(EF_HIDDEN);
}

// Each set bit refuses one kind of entity, so a mask of 0x3 refuses players and NPCs but lets a
// func_pushable through. The touch and use bits are not judged here; the event methods test them
// themselves.
bool CTriggerBrush::PassesInputFilter(CBaseEntity *pEntity) const
{
	// No entity (an activator since removed, say) is none of those refused.
	if (m_iInputFilter == 0 || !pEntity)
		return true;
	if ((m_iInputFilter & TRIGGERBRUSH_IGNORE_PLAYERS) && pEntity->IsPlayer())
		return false;
	if ((m_iInputFilter & TRIGGERBRUSH_IGNORE_NPCS) && pEntity->edict() && (pEntity->GetFlags() & FL_CHARACTER_NPC))
		return false;
	if ((m_iInputFilter & TRIGGERBRUSH_IGNORE_PUSHABLES) && Q_stricmp(pEntity->GetClassname(), "func_pushable") == 0)
		return false;
	return true;
}

void CTriggerBrush::StartTouch(CBaseEntity *pOther)
{
	if (!PassesInputFilter(pOther) || (m_iInputFilter & TRIGGERBRUSH_IGNORE_TOUCH))
		return;
	m_OnStartTouch.FireOutput(pOther, this);
	if (!m_iDontMessageParent)
		BaseClass::StartTouch(pOther);
}

void CTriggerBrush::EndTouch(CBaseEntity *pOther)
{
	if (!PassesInputFilter(pOther) || (m_iInputFilter & TRIGGERBRUSH_IGNORE_TOUCH))
		return;
	m_OnEndTouch.FireOutput(pOther, this);
	if (!m_iDontMessageParent)
		BaseClass::EndTouch(pOther);
}

void CTriggerBrush::Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value)
{
	if (!PassesInputFilter(pActivator) || (m_iInputFilter & TRIGGERBRUSH_IGNORE_USE))
		return;
	m_OnUse.FireOutput(pActivator, this);
	if (!m_iDontMessageParent)
		BaseClass::Use(pActivator, pCaller, useType, value);
}

void CTriggerBrush::InputEnable(inputparams_t &)
{
	RemoveFlag(FL_NO_TOUCH);
}

void CTriggerBrush::InputDisable(inputparams_t &)
{
	// Stops touches alone: Use in this class does not test the flag.
	AddFlag(FL_NO_TOUCH);
}
