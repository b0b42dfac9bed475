/*
 * Holds a material name, a variable name and a value as three fixed character arrays and sends
 * them to clients as strings. The level's keys fill the two names, while the value comes from the
 * inputs, which both pass through SetMaterialVarValue so that each change is reported to the
 * network. Whether a client receives the entity is asked of its move parent each time.
 */
#include "dlls/effects/materialmodifycontrol.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/transmitanswers.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/edict.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"
#include "qstdlib/strtools.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

extern SendPropTable DT_BaseEntity;

ENTITY_FACTORY(material_modify_control, CMaterialModifyControl);

// The two names have no key here because KeyValue copies them into their arrays by hand.
DATADESC_BEGIN(CMaterialModifyControl)
	DATADESC_ARRAY(m_szMaterialName, FIELD_CHARACTER, CMaterialModifyControl::MATERIAL_MODIFY_STRING_SIZE),
	DATADESC_ARRAY(m_szMaterialVar, FIELD_CHARACTER, CMaterialModifyControl::MATERIAL_MODIFY_STRING_SIZE),
	DATADESC_ARRAY(m_szMaterialVarValue, FIELD_CHARACTER, CMaterialModifyControl::MATERIAL_MODIFY_STRING_SIZE),
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "SetMaterialVar", InputSetMaterialVar),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "SetMaterialVarToCurrentTime", InputSetMaterialVarToCurrentTime),
DATADESC_END(CMaterialModifyControl)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_MaterialModifyControl)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	MakeSendPropString("m_szMaterialName", offsetof(CMaterialModifyControl, m_szMaterialName),
					   CMaterialModifyControl::MATERIAL_MODIFY_STRING_SIZE),
	MakeSendPropString("m_szMaterialVar", offsetof(CMaterialModifyControl, m_szMaterialVar),
					   CMaterialModifyControl::MATERIAL_MODIFY_STRING_SIZE),
	MakeSendPropString("m_szMaterialVarValue", offsetof(CMaterialModifyControl, m_szMaterialVarValue),
					   CMaterialModifyControl::MATERIAL_MODIFY_STRING_SIZE),
SEND_TABLE_END(DT_MaterialModifyControl);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CMaterialModifyControl, DT_MaterialModifyControl)

bool CMaterialModifyControl::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (!strcmp(pszKeyName, "materialName"))
	{
		// The array's size bounds the copy, so a longer name is cut to 254 characters and its
		// terminator.
		Q_strncpy(m_szMaterialName, pszValue, sizeof(m_szMaterialName));
		return true;
	}
	if (!strcmp(pszKeyName, "materialVar"))
	{
		Q_strncpy(m_szMaterialVar, pszValue, sizeof(m_szMaterialVar));
		return true;
	}
	return BaseClass::KeyValue(pszKeyName, pszValue);
}

void CMaterialModifyControl::Spawn()
{
	Precache();
	SetSolid(SOLIDTYPE_NONE);
}

int CMaterialModifyControl::Restore(IRestore &restore)
{
	const int status = BaseClass::Restore(restore);
	// The arrays come back from the save as raw characters, so each is terminated before anything
	// reads it as a string.
	TerminateRestoredText(m_szMaterialName);
	TerminateRestoredText(m_szMaterialVar);
	TerminateRestoredText(m_szMaterialVarValue);
	return status;
}

int CMaterialModifyControl::ObjectCaps()
{
	// Only the level-crossing bit is cleared; the other capabilities of the base class stay.
	return BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS;
}

int CMaterialModifyControl::UpdateTransmitState()
{
	// No fixed send state is chosen here, which leaves the decision to ShouldTransmit.
	return SetTransmitState(0);
}

int CMaterialModifyControl::ShouldTransmit(const CTransmitSelection &info)
{
	if (CBaseEntity *pParent = GetMoveParent())
		return TransmitAnswerOf(*pParent, info);
	return EDICTSTATE_DONTSEND;
}

void CMaterialModifyControl::SetMaterialVarValue(const char *pszValue)
{
	// The copy writes straight into the array, which no change tracking sees, so the change has to
	// be reported by the call that follows.
	Q_strncpy(m_szMaterialVarValue, pszValue, sizeof(m_szMaterialVarValue));
	NetworkStateChanged();
}

void CMaterialModifyControl::InputSetMaterialVar(inputparams_t &params)
{
	SetMaterialVarValue(params.value.String());
}

void CMaterialModifyControl::InputSetMaterialVarToCurrentTime(inputparams_t &)
{
	char szTime[MATERIAL_MODIFY_STRING_SIZE];
	// The time travels as text with six decimals: 12.5 seconds becomes "12.500000".
	snprintf(szTime, sizeof(szTime), "%f", CurrentTime());
	SetMaterialVarValue(szTime);
}
