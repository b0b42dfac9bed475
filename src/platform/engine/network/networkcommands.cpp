/*
 * Prints how entity networking looks from the server's side. One command finds a server class by
 * name, flattens its send table and describes the entries; the other finds the entity of an edict,
 * runs SnapshotEntity on it and prints the values read back. Both build a fresh CSendTableLayout
 * per call, so no layout is kept between commands. NetworkedEntityOfEdict is the gate that lets
 * DumpEntity use the class, table and object without checking them again.
 */
#include "engine/network/networkcommands.h"

#include "engine/console/hostconsole.h"
#include "engine/network/entitysnapshot.h"
#include "engine/services/engineserver.h"
#include "interfaces/edict.h"
#include "interfaces/iservernetworkable.h"
#include "interfaces/serverclass.h"
#include "ostrum0/dbg.h"

#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
const char *KindName(SendPropKind kind)
{
	switch (kind)
	{
	case SENDPROP_INT:
		return "int";
	case SENDPROP_FLOAT:
		return "float";
	case SENDPROP_VECTOR:
		return "vector";
	case SENDPROP_STRING:
		return "string";
	case SENDPROP_ARRAY:
		return "array";
	default:
		return "table";
	}
}

std::string DescribeFlags(int flags)
{
	// A flag missing from this table adds no text, so a new flag needs a row here to show up.
	static const struct
	{
		int m_nFlag;
		const char *m_pszName;
	} s_Flags[] = {{SENDFLAG_UNSIGNED, "unsigned"},	  {SENDFLAG_COORD, "coord"},	 {SENDFLAG_NOSCALE, "noscale"},
				   {SENDFLAG_ROUNDDOWN, "rounddown"}, {SENDFLAG_ROUNDUP, "roundup"}, {SENDFLAG_NORMAL, "normal"},
				   {SENDFLAG_FREQUENT, "frequent"}};
	std::string text;
	for (const auto &flag : s_Flags)
	{
		if (flags & flag.m_nFlag)
			text += std::string(text.empty() ? "" : " ") + flag.m_pszName;
	}
	return text;
}

std::string DescribeEntry(const SendLayoutEntry &entry)
{
	// For an array this is the element's property: 32 unsigned integers of 12 bits read "int 12
	// bits x32, unsigned".
	const SendProp &prop = *entry.m_pValueProp;
	char text[160];
	snprintf(text, sizeof(text), "%s %d bits", KindName(prop.m_PropKind), prop.m_nBitCount);
	std::string description = text;
	// The low and high bounds are printed just for floats and vectors that none of the coord,
	// noscale and normal flags apply to.
	bool bQuantised = (prop.m_PropKind == SENDPROP_FLOAT || prop.m_PropKind == SENDPROP_VECTOR) &&
					  !(prop.m_nFlags & (SENDFLAG_COORD | SENDFLAG_NOSCALE | SENDFLAG_NORMAL));
	if (bQuantised)
	{
		snprintf(text, sizeof(text), " %g..%g", static_cast<double>(prop.m_flLow), static_cast<double>(prop.m_flHigh));
		description += text;
	}
	if (entry.m_pProp->m_PropKind == SENDPROP_ARRAY)
		description += " x" + std::to_string(entry.m_pProp->m_nElementCount);
	std::string flags = DescribeFlags(prop.m_nFlags);
	if (!flags.empty())
		description += ", " + flags;
	return description;
}

const ClassTableRegistration *FindClass(ClassTableRegistration *pHead, const char *pszName)
{
	for (const ClassTableRegistration *pClass = pHead; pClass; pClass = pClass->m_pNext)
	{
		if (strcasecmp(pClass->m_pNetworkName, pszName) == 0)
			return pClass;
	}
	return nullptr;
}

const char *TableName(const ClassTableRegistration &serverClass)
{
	return serverClass.m_pTable->m_pszName ? serverClass.m_pTable->m_pszName : "";
}

void DumpSendTable(const CCommandArgs &args, const ServerClassSource &serverClasses)
{
	if (args.ArgC() < 2)
	{
		Msg("dump_sendtable <class>: print the flattened send table of a server class\n");
		return;
	}
	// Asked for on each run, since the list exists while a server runs and is null otherwise.
	ClassTableRegistration *pHead = serverClasses();
	if (!pHead)
	{
		Warning("dump_sendtable: the server has no network classes\n");
		return;
	}
	const ClassTableRegistration *pClass = FindClass(pHead, args.Arg(1));
	if (!pClass || !pClass->m_pTable)
	{
		Warning("dump_sendtable: no server class \"%s\"\n", args.Arg(1));
		return;
	}
	CSendTableLayout layout(*pClass->m_pTable);
	Msg("%s (%s): %zu properties\n", pClass->m_pNetworkName, TableName(*pClass), layout.Entries().size());
	for (size_t i = 0; i < layout.Entries().size(); ++i)
	{
		const SendLayoutEntry &entry = layout.Entries()[i];
		// The number printed is the position EncodeEntity writes as the property's index.
		Msg("  %3zu %s: %s\n", i, entry.m_Path.c_str(), DescribeEntry(entry).c_str());
	}
}

bool ParseIndex(const char *pszText, int &index)
{
	char *pszEnd = nullptr;
	long value = strtol(pszText, &pszEnd, 10);
	// Compared as a long before narrowing, so a huge number is refused and not wrapped; index
	// keeps its old value on failure.
	if (pszEnd == pszText || *pszEnd || value < 0 || value >= MAX_EDICTS)
		return false;
	index = static_cast<int>(value);
	return true;
}

void DumpEntity(const CCommandArgs &args)
{
	if (args.ArgC() < 2)
	{
		Msg("dump_entity <index>: print the networked values of the entity of an edict\n");
		return;
	}
	int index = 0;
	if (!ParseIndex(args.Arg(1), index))
	{
		Warning("dump_entity: \"%s\" is not an edict index (0..%d)\n", args.Arg(1), MAX_EDICTS - 1);
		return;
	}
	IServerNetworkable *pNetworkable = NetworkedEntityOfEdict(index);
	ClassTableRegistration *pClass = pNetworkable ? pNetworkable->GetServerClass() : nullptr;
	if (!pNetworkable)
	{
		Warning("dump_entity: no networked entity at index %d\n", index);
		return;
	}
	CSendTableLayout layout(*pClass->m_pTable);
	std::vector<DecodedSendValue> values;
	int nBits = 0;
	bool bComplete = false;
	// SnapshotEntity encodes for ALL_CLIENTS, so values meant for particular recipients are
	// included as well. The 65536 in the warning is ENTITY_SNAPSHOT_BYTES and has to change with
	// it.
	if (!SnapshotEntity(layout, pNetworkable->GetBaseEntity(), values, nBits, bComplete))
	{
		Warning("dump_entity: the values of entity %d do not fit 65536 bytes\n", index);
		return;
	}
	Msg("Entity %d %s (%s, %s): %zu values in %d bits\n", index, pNetworkable->ClassName(), pClass->m_pNetworkName,
		TableName(*pClass), values.size(), nBits);
	for (const DecodedSendValue &value : values)
	{
		// DecodeEntity has checked m_iEntry against this same layout, so it is in range.
		const SendLayoutEntry &entry = layout.Entries()[static_cast<size_t>(value.m_iEntry)];
		if (entry.m_pProp->m_PropKind == SENDPROP_ARRAY)
			Msg("  %s[%d] = %s\n", entry.m_Path.c_str(), value.m_iElement, FormatSendValue(value).c_str());
		else
			Msg("  %s = %s\n", entry.m_Path.c_str(), FormatSendValue(value).c_str());
	}
	// Values read before the failure have been printed by now; the warning tells that the list is
	// partial.
	if (!bComplete)
		Warning("dump_entity: the encoded values of entity %d could not be read back whole\n", index);
}
} // namespace

IServerNetworkable *NetworkedEntityOfEdict(int index)
{
	// Each step depends on the one before, so a free edict, an entity without a class or table,
	// and one without an object all end in null.
	entityslot_t *pEdict = EngineServer().EdictOfIndex(index);
	IServerNetworkable *pNetworkable = pEdict && !pEdict->IsFree() ? pEdict->GetNetworkable() : nullptr;
	ClassTableRegistration *pClass = pNetworkable ? pNetworkable->GetServerClass() : nullptr;
	return pClass && pClass->m_pTable && pNetworkable->GetBaseEntity() ? pNetworkable : nullptr;
}

void RegisterNetworkCommands(CHostConsole &console, ServerClassSource serverClasses)
{
	// The source is captured by copy, because the parameter is gone by the time the command runs.
	console.RegisterCommand("dump_sendtable", "Print the flattened send table of a server class.",
							[serverClasses](const CCommandArgs &args) { DumpSendTable(args, serverClasses); });
	console.RegisterCommand("dump_entity", "Print the networked values of the entity of an edict index.",
							[](const CCommandArgs &args) { DumpEntity(args); });
}
