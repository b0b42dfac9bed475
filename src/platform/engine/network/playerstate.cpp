#include "engine/network/playerstate.h"

#include "engine/console/hostconsole.h"
#include "engine/network/entitysnapshot.h"
#include "engine/network/networkcommands.h"
#include "engine/services/engineserver.h"
#include "interfaces/iservernetworkable.h"
#include "interfaces/serverclass.h"
#include "ostrum0/dbg.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// An entity handle on the wire: the slot index in its low bits, all bits set for none.
constexpr int NETWORKED_HANDLE_INDEX_BITS = 11;
constexpr int INVALID_NETWORKED_HANDLE = (1 << 21) - 1;

// A field of the state line and the send-table names it is read from, the first found wins.
struct StateField
{
	const char *m_pszLabel;
	std::vector<const char *> m_Names;
	bool m_bHex = false;
};

const StateField s_Fields[] = {
	{"origin", {"m_vecOrigin"}},
	{"velocity", {"m_vecVelocity[0]", "m_vecVelocity[1]", "m_vecVelocity[2]"}},
	{"flags", {"m_fFlags"}, true},
	{"movetype", {"m_MoveType"}},
	{"waterlevel", {"m_nWaterLevel"}},
	{"health", {"m_iHealth"}},
	{"tickbase", {"m_nTickBase"}},
	{"ducked", {"m_bDucked"}},
	{"ducking", {"m_bDucking"}},
	{"ducktime", {"m_flDucktime"}},
	{"viewoffset", {"m_vecViewOffset[2]"}},
};

// Other tables' names of the same fields.
const std::pair<const char *, const char *> s_Alternatives[] = {{"m_MoveType", "movetype"}};

// The property's own name: the last part of its path.
std::string LeafName(const std::string &path)
{
	const size_t dot = path.rfind('.');
	return dot == std::string::npos ? path : path.substr(dot + 1);
}

const DecodedSendValue *FindValue(const CSendTableLayout &layout, const std::vector<DecodedSendValue> &values,
								  const char *pszName)
{
	for (const DecodedSendValue &value : values)
	{
		if (LeafName(layout.Entries()[static_cast<size_t>(value.m_iEntry)].m_Path) == pszName)
			return &value;
	}
	for (const auto &alternative : s_Alternatives)
	{
		if (std::string(alternative.first) == pszName)
			return FindValue(layout, values, alternative.second);
	}
	return nullptr;
}

// The field's text, "absent" when the player sends any of its parts.
std::string FieldText(const StateField &field, const CSendTableLayout &layout,
					  const std::vector<DecodedSendValue> &values)
{
	std::string text;
	for (const char *pszName : field.m_Names)
	{
		const DecodedSendValue *pValue = FindValue(layout, values, pszName);
		if (!pValue)
			return "absent";
		if (!text.empty())
			text += ' ';
		if (field.m_bHex && pValue->m_Kind == SENDPROP_INT)
		{
			char hex[16];
			snprintf(hex, sizeof(hex), "0x%x", static_cast<unsigned>(pValue->m_nValue));
			text += hex;
		}
		else
			text += FormatSendValue(*pValue);
	}
	return text;
}

// The value whose path is exactly the given one; null when it was not sent.
const DecodedSendValue *FindPath(const CSendTableLayout &layout, const std::vector<DecodedSendValue> &values,
								 const std::string &path)
{
	for (const DecodedSendValue &value : values)
	{
		const std::string &entryPath = layout.Entries()[static_cast<size_t>(value.m_iEntry)].m_Path;
		if (entryPath.size() >= path.size() && entryPath.compare(entryPath.size() - path.size(), path.size(), path) == 0 &&
			(entryPath.size() == path.size() || entryPath[entryPath.size() - path.size() - 1] == '.'))
			return &value;
	}
	return nullptr;
}

// The ammunition fields of the weapon in hand as its player's client reads
// them: both clips (sent as the count + 1) and the reserve of the primary
// type; "absent" for what is not sent.
std::string AmmunitionText(const CSendTableLayout &playerLayout, const std::vector<DecodedSendValue> &playerValues)
{
	std::string clip1 = "absent", clip2 = "absent", reserve = "absent";
	const DecodedSendValue *pActive = FindPath(playerLayout, playerValues, "m_hActiveWeapon");
	IServerNetworkable *pWeapon =
		pActive ? NetworkedEntityOfEdict(pActive->m_nValue & ((1 << NETWORKED_HANDLE_INDEX_BITS) - 1)) : nullptr;
	if (pWeapon && pActive->m_nValue != INVALID_NETWORKED_HANDLE)
	{
		CSendTableLayout layout(*pWeapon->GetServerClass()->m_pTable);
		std::vector<DecodedSendValue> values;
		int nBits = 0;
		bool bComplete = false;
		if (SnapshotEntity(layout, pWeapon->GetBaseEntity(), values, nBits, bComplete) && bComplete)
		{
			if (const DecodedSendValue *pClip = FindPath(layout, values, "m_iClip1"))
				clip1 = std::to_string(pClip->m_nValue - 1);
			if (const DecodedSendValue *pClip = FindPath(layout, values, "m_iClip2"))
				clip2 = std::to_string(pClip->m_nValue - 1);
			const DecodedSendValue *pType = FindPath(layout, values, "m_iPrimaryAmmoType");
			if (pType && pType->m_nValue < 0)
				reserve = "none";
			else if (pType)
			{
				// The element's path: "m_iAmmo." and the index of at least three digits, room for any int.
				char element[sizeof("m_iAmmo.") + 11];
				const int length = snprintf(element, sizeof(element), "m_iAmmo.%03d", pType->m_nValue);
				const DecodedSendValue *pReserve =
					length > 0 && static_cast<size_t>(length) < sizeof(element)
						? FindPath(playerLayout, playerValues, element)
						: nullptr;
				if (pReserve)
					reserve = FormatSendValue(*pReserve);
			}
		}
	}
	return " clip1 " + clip1 + "; clip2 " + clip2 + "; ammo " + reserve + ";";
}

// The vehicle the player rides as its client reads it: its table and the
// speed and RPM it sends; nothing while the player rides none.
std::string VehicleText(const CSendTableLayout &playerLayout, const std::vector<DecodedSendValue> &playerValues)
{
	const DecodedSendValue *pHandle = FindPath(playerLayout, playerValues, "m_hVehicle");
	if (!pHandle || pHandle->m_nValue == INVALID_NETWORKED_HANDLE)
		return "";
	IServerNetworkable *pVehicle = NetworkedEntityOfEdict(pHandle->m_nValue & ((1 << NETWORKED_HANDLE_INDEX_BITS) - 1));
	if (!pVehicle)
		return "";
	const ClassTableRegistration *pClass = pVehicle->GetServerClass();
	CSendTableLayout layout(*pClass->m_pTable);
	std::vector<DecodedSendValue> values;
	int nBits = 0;
	bool bComplete = false;
	if (!SnapshotEntity(layout, pVehicle->GetBaseEntity(), values, nBits, bComplete) || !bComplete)
		return "";
	const char *pszTable = pClass->m_pTable->m_pszName ? pClass->m_pTable->m_pszName : "";
	std::string text = std::string(" vehicle ") + pszTable + ";";
	const std::pair<const char *, const char *> fields[] = {{"speed", "m_nSpeed"}, {"rpm", "m_nRPM"}};
	for (const auto &[pszLabel, pszName] : fields)
	{
		const DecodedSendValue *pValue = FindPath(layout, values, pszName);
		text += std::string(" ") + pszLabel + " " + (pValue ? FormatSendValue(*pValue) : "absent") + ";";
	}
	return text;
}
} // namespace

bool PrintPlayerState(int slot)
{
	CServerClients &clients = EngineServer().Clients();
	IServerNetworkable *pPlayer = clients.IsConnected(slot) ? NetworkedEntityOfEdict(slot) : nullptr;
	if (!pPlayer)
	{
		Warning("player_state: client slot %d has no player\n", slot);
		return false;
	}
	CSendTableLayout layout(*pPlayer->GetServerClass()->m_pTable);
	std::vector<DecodedSendValue> values;
	int nBits = 0;
	bool bComplete = false;
	if (!SnapshotEntity(layout, pPlayer->GetBaseEntity(), values, nBits, bComplete) || !bComplete)
	{
		Warning("player_state: the values of the player in slot %d cannot be read\n", slot);
		return false;
	}
	std::string line = "player_state " + std::to_string(slot) + ":";
	for (const StateField &field : s_Fields)
		line += std::string(" ") + field.m_pszLabel + " " + FieldText(field, layout, values) + ";";
	line += " tick " + std::to_string(EngineServer().TickCount()) + ";";
	line += AmmunitionText(layout, values);
	line += VehicleText(layout, values);
	line.back() = '\n';
	Msg("%s", line.c_str());
	return true;
}

void RegisterPlayerStateCommand(CHostConsole &console)
{
	console.RegisterCommand("player_state", "Show what the client of slot N receives of its player.",
							[](const CCommandArgs &args) {
								char *pszEnd = nullptr;
								const long slot = args.ArgC() == 2 ? strtol(args.Arg(1), &pszEnd, 10) : 0;
								if (args.ArgC() != 2 || *pszEnd != '\0' || slot < 1 ||
									slot > EngineServer().Clients().MaxClients())
									Msg("player_state <slot>: show the player of a client slot (1 .. %d)\n",
										EngineServer().Clients().MaxClients());
								else
									PrintPlayerState(static_cast<int>(slot));
							});
}
