// CTriggerBrush ("trigger_brush"): a brush volume that turns touches and uses
// into outputs and, unless told not to, passes them on to its parent; a small
// filter by kind of entity ("InputFilter") decides who counts.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/io/entityoutput.h"

class CTriggerBrush : public CBaseEntity
{
public:
	CLASS_ALIASES(CTriggerBrush, CBaseEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	void StartTouch(CBaseEntity *pOther) override;
	void EndTouch(CBaseEntity *pOther) override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;

	// Whether the filter bits let the entity count.
	bool PassesInputFilter(CBaseEntity *pEntity) const;

	void InputEnable(inputparams_t &params);
	void InputDisable(inputparams_t &params);

	COutputNoValue m_OnStartTouch;
	COutputNoValue m_OnEndTouch;
	COutputNoValue m_OnUse;
	int m_iInputFilter = 0;
	int m_iDontMessageParent = 0;
};

// "InputFilter" bits.
constexpr int TRIGGERBRUSH_IGNORE_PLAYERS = 0x1;
constexpr int TRIGGERBRUSH_IGNORE_NPCS = 0x2;
constexpr int TRIGGERBRUSH_IGNORE_PUSHABLES = 0x4;
constexpr int TRIGGERBRUSH_IGNORE_TOUCH = 0x8;
constexpr int TRIGGERBRUSH_IGNORE_USE = 0x10;
