// DT_BaseCombatCharacter: the weapon in hand for everyone, and the carried
// weapons and next-attack time for the one client that plays the character.
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "ostrum1/network/sendproxyrecipients.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

extern SendPropTable DT_BaseFlex;

namespace
{
// Only the character itself, when a player plays it, receives its local data.
const void *SendProxy_SendBaseCombatCharacterLocalDataTable(const SendProp *, const void *pStruct, const void *pData,
															CSendProxyRecipients *pRecipients)
{
	const auto *pCharacter = static_cast<const CBaseCombatCharacter *>(pStruct);
	if (!pCharacter->IsPlayer())
		return nullptr;
	pRecipients->SetOnly(pCharacter->entindex() - 1);
	return pData;
}
} // namespace

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_BCCLocalPlayerExclusive)
	SendPropFloatNoScale("m_flNextAttack", offsetof(CBaseCombatCharacter, m_flNextAttack), sizeof(float)),
	SendPropEHandle("m_hMyWeapons_element", offsetof(CBaseCombatCharacter, m_hMyWeapons)),
	MakeSendPropArray(MAX_WEAPONS, sizeof(EHANDLE), "m_hMyWeapons"),
SEND_TABLE_END(DT_BCCLocalPlayerExclusive);

SEND_TABLE_BEGIN(DT_BaseCombatCharacter)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseFlex),
	MakeSendPropDataTable("bcc_localdata", 0, &DT_BCCLocalPlayerExclusive,
						  SendProxy_SendBaseCombatCharacterLocalDataTable),
	SendPropEHandle("m_hActiveWeapon", offsetof(CBaseCombatCharacter, m_hActiveWeapon)),
SEND_TABLE_END(DT_BaseCombatCharacter);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CBaseCombatCharacter, DT_BaseCombatCharacter)
