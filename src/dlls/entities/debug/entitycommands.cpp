// The developer entity commands: remove, rename and fire inputs at live entities,
// list their inputs, outputs and keys, switch their debug overlays and I/O
// tracing, and pause or step the delivery of queued inputs. A client's command
// acts for its player: without a name it takes the entity the player looks at,
// and the inputs it fires come from the player. The host's own console has no
// player: there they act with no activator or caller and need a name.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityclasscatalog.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/simple/simpleentities.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/commandargs.h"
#include "dlls/gameinterface/commandclient.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/strtools.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr size_t DUMP_TEXT_SIZE = 256;

// The entity the issuing client's player looks at; null from the host's console.
CBaseEntity *IssuerPickerEntity()
{
	CBasePlayer *pPlayer = UTIL_GetCommandClient();
	return pPlayer ? FindPickerEntity(pPlayer) : nullptr;
}

// The entities a debug command's argument selects: none, the entity the issuing
// player looks at; a non-zero leading number
// the entity of that edict (the world's when the engine has no such edict); any
// other text every entity whose name or class name matches.
std::vector<CBaseEntity *> DebugCommandTargets(const char *pszArg)
{
	std::vector<CBaseEntity *> targets;
	if (!*pszArg)
	{
		if (CBaseEntity *pPicked = IssuerPickerEntity())
			targets.push_back(pPicked);
		return targets;
	}
	// atoi reads the leading digits only, so "12abc" selects edict 12. "0" fails the non-zero test
	// and "-5" fails the digit test, so both are matched as names further down.
	const int index = atoi(pszArg);
	if (isdigit(static_cast<unsigned char>(*pszArg)) && index != 0)
	{
		entityslot_t *pEdict = g_pEngineServer ? g_pEngineServer->EdictOfIndex(index) : nullptr;
		if (CBaseEntity *pEntity = pEdict ? EntityFromEdict(pEdict) : EntityFromEdictIndex(0))
			targets.push_back(pEntity);
		return targets;
	}
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		if (pEntity->NameMatches(pszArg) || pEntity->ClassMatches(pszArg))
			targets.push_back(pEntity);
	}
	return targets;
}

// Flips the bits on each target by its own state, so in a group where some entities already show
// the overlay, those lose it and the others gain it.
void ToggleEntityDebugBits(int bits)
{
	for (CBaseEntity *pEntity : DebugCommandTargets(Arg(1)))
	{
		if (pEntity->m_debugOverlays & bits)
			pEntity->m_debugOverlays &= ~bits;
		else
			pEntity->m_debugOverlays |= bits;
	}
}

// The first entity in list order whose name or class name is the text (case ignored).
CBaseEntity *FindByNameOrClass(const char *pszText)
{
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		if (!Q_stricmp(STRING(pEntity->GetEntityName()), pszText) || !Q_stricmp(pEntity->GetClassname(), pszText))
			return pEntity;
	}
	return nullptr;
}

// The seven switches from here on differ only in the bit they toggle. Setting a bit draws nothing
// by itself; DrawFrameDebugOverlays, in developer mode, later picks up the entities whose bits are
// not zero.
void EntText()
{
	ToggleEntityDebugBits(OVERLAY_TEXT_BIT);
}
void EntName()
{
	ToggleEntityDebugBits(OVERLAY_NAME_BIT);
}
void EntBBox()
{
	ToggleEntityDebugBits(OVERLAY_BBOX_BIT);
}
void EntAbsBox()
{
	ToggleEntityDebugBits(OVERLAY_ABSBOX_BIT);
}
void EntRBox()
{
	ToggleEntityDebugBits(OVERLAY_RBOX_BIT);
}
void EntPivot()
{
	ToggleEntityDebugBits(OVERLAY_PIVOT_BIT);
}
void EntMessages()
{
	ToggleEntityDebugBits(OVERLAY_MESSAGE_BIT);
}

// Removes one entity at most: the first match in list order, or the picked one. With no name on
// the host's console the pick is null and nothing happens.
void EntRemove()
{
	CBaseEntity *pEntity = *Arg(1) ? FindByNameOrClass(Arg(1)) : IssuerPickerEntity();
	if (!pEntity || UTIL_RefusesRemoval(pEntity))
		return;
	// The message comes first because it reads the class name from the entity about to be removed.
	Msg("Removed %s\n", pEntity->GetClassname());
	UTIL_Remove(pEntity);
}

// Walks the whole list and removes each match, by name or class, that UTIL_RefusesRemoval does not
// hold back. Refused matches are not counted, so if all of them are refused the command reports
// that none were found.
void EntRemoveAll()
{
	if (ArgCount() < 2)
	{
		Msg("Removes all entities of the specified type\n\tArguments:   \t{entity_name} / {class_name}\n");
		return;
	}
	const char *pszName = Arg(1);
	int count = 0;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		if ((!Q_stricmp(STRING(pEntity->GetEntityName()), pszName) || !Q_stricmp(pEntity->GetClassname(), pszName)) &&
			!UTIL_RefusesRemoval(pEntity))
		{
			UTIL_Remove(pEntity);
			++count;
		}
	}
	if (count > 0)
		Msg("Removed %d %s's\n", count, pszName);
	else
		Msg("No %s found.\n", pszName);
}

// The new name comes first and the entity second. Without a second argument the picked entity is
// renamed; with one, only the first match in list order is.
void EntSetName()
{
	if (ArgCount() < 2)
	{
		Msg("Usage:\n   ent_setname <new name> <entity name>\n");
		return;
	}
	CBaseEntity *pEntity = *Arg(2) ? FindByNameOrClass(Arg(2)) : IssuerPickerEntity();
	if (!pEntity)
		return;
	Msg("Set the name of %s to %s\n", pEntity->GetClassname(), Arg(1));
	pEntity->SetName(AllocPooledString(Arg(1)));
}

// Queues an input instead of delivering it here, so even a zero delay goes through
// g_InputEventQueue and is subject to ent_pause.
void EntFire()
{
	if (ArgCount() < 2)
	{
		Msg("Usage:\n   ent_fire <target> [action] [value] [delay]\n");
		return;
	}
	variant_t value;
	// ArgCount includes the command itself, so a count above 3 means a value was typed. Without
	// one the variant keeps its default state.
	if (ArgCount() > 3)
		value.SetString(AllocPooledString(Arg(3)));
	const char *pszAction = ArgCount() > 2 ? Arg(2) : "Use";
	// Whole seconds: the leading digits only.
	const float flDelay = ArgCount() > 4 ? static_cast<float>(atoi(Arg(4))) : 0.0f;
	CBasePlayer *pIssuer = UTIL_GetCommandClient();
	// "ent_fire door1 Open 5 2" queues Open with the string "5" and a delay of 2 seconds;
	// "ent_fire door1" alone queues Use with no delay.
	g_InputEventQueue.AddEvent(Arg(1), pszAction, value, flDelay, pIssuer, pIssuer, 0);
}

// Uses the entity the issuing player looks at, or every entity of the given name.
void FireTarget()
{
	CBasePlayer *pPlayer = UTIL_GetCommandClient();
	CBaseEntity *pPicked = *Arg(1) ? nullptr : FindPickerEntity(pPlayer);
	// An entity already marked for deletion is not used; control then goes on to FireTargets, as
	// it does when nothing was picked.
	if (pPicked && !pPicked->IsMarkedForDeletion())
	{
		// Only the last three digits of the tick are shown: tick 12007 prints as [007].
		Msg("[%03d] Found: %s, firing\n", CurrentTick() % 1000, pPicked->GetDebugName());
		pPicked->Use(pPlayer, pPlayer, USEMODE_TOGGLE, 0.0f);
		return;
	}
	FireTargets(Arg(1), pPlayer, pPlayer, USEMODE_TOGGLE, 0.0f);
}

// Keeps the list free of duplicates, ignoring case, so several entities sharing a name, or a
// derived class repeating an input of its base, give one suggestion. The first spelling found
// stays.
void AddCompletion(std::vector<std::string> &names, const char *pszName)
{
	for (const std::string &name : names)
	{
		if (!Q_stricmp(name.c_str(), pszName))
			return;
	}
	names.emplace_back(pszName);
}

// Offers entity names while the target is being typed and, after the first blank, the inputs of
// that target. It returns how many rows of commands it filled; 0 means no suggestions.
int EntFireAutoComplete(const char *pszPartial, char commands[COMMAND_COMPLETION_MAXITEMS][COMMAND_COMPLETION_ITEM_LENGTH])
{
	if (!g_pFrameState || !*g_pFrameState->m_pszMapName)
		return 0;
	// The command name and its blank take 9 characters, so "ent_fire door" leaves "door". With
	// nothing typed after the blank the rest is empty, which fits the start of every entity name.
	const char *pszRest = pszPartial;
	if (strstr(pszPartial, "ent_fire"))
		pszRest = strlen(pszPartial) > 9 ? pszPartial + 9 : "";

	std::vector<std::string> names;
	const char *pszBlank = strchr(pszRest, ' ');
	std::string prefix;
	if (pszBlank)
	{
		// For "door1 Op" the target is "door1". What follows the blank does not narrow the list,
		// and only the first entity of that name supplies inputs.
		const std::string target(pszRest, pszBlank);
		CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, target.c_str());
		if (!pEntity)
			return 0;
		// Goes from the entity's own class up through its bases, so when the limit is reached the
		// inputs of the most derived classes are the ones kept.
		for (const datadescmap_t *pMap = pEntity->GetDataDescMap(); pMap; pMap = pMap->m_pBaseMap)
		{
			for (int i = 0; i < pMap->m_nEntries && names.size() < COMMAND_COMPLETION_MAXITEMS; ++i)
			{
				const fielddesc_t &field = pMap->m_pEntries[i];
				if ((field.m_nFlags & FIELDFLAG_INPUT) && !(field.m_nFlags & FIELDFLAG_SAVE))
					AddCompletion(names, field.m_pszExternalName);
			}
		}
		prefix = "ent_fire " + target + " ";
	}
	else
	{
		const size_t length = strlen(pszRest);
		// The list must not outgrow the rows of commands, because the loop at the end writes one
		// row for each name.
		for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity && names.size() < COMMAND_COMPLETION_MAXITEMS;
			 pEntity = gEntList.NextEntity(pEntity))
		{
			const char *pszName = STRING(pEntity->GetEntityName());
			if (*pszName && !Q_strnicmp(pszName, pszRest, static_cast<int>(length)))
				AddCompletion(names, pszName);
		}
		prefix = "ent_fire ";
	}

	for (size_t i = 0; i < names.size(); ++i)
	{
		std::string line = prefix + names[i];
		// Lower-cases only the suggested part and leaves the typed target as it is: target "Door1"
		// with input "Open" gives "ent_fire Door1 open".
		for (size_t c = prefix.size(); c < line.size(); ++c)
			line[c] = static_cast<char>(tolower(static_cast<unsigned char>(line[c])));
		Q_strncpy(commands[i], line.c_str(), COMMAND_COMPLETION_ITEM_LENGTH);
	}
	return static_cast<int>(names.size());
}

// Creates a temporary entity of the class, because the data description is reached through an
// instance, and removes it at the end. A return added between the two would leave that entity
// behind.
void EntInfo()
{
	if (ArgCount() < 2)
	{
		Msg("Usage:\n   ent_info <class name>\n");
		return;
	}
	CBaseEntity *pEntity = CreateEntityByName(Arg(1));
	if (!pEntity)
	{
		Msg("no such entity %s\n", Arg(1));
		return;
	}
	// Two passes over the same maps print all outputs before the inputs, each pass going from the
	// most derived class to the base.
	for (int flag : {FIELDFLAG_OUTPUT, FIELDFLAG_INPUT})
	{
		for (const datadescmap_t *pMap = pEntity->GetDataDescMap(); pMap; pMap = pMap->m_pBaseMap)
		{
			for (int i = 0; i < pMap->m_nEntries; ++i)
			{
				if (pMap->m_pEntries[i].m_nFlags & flag)
					Msg(flag == FIELDFLAG_OUTPUT ? "  output: %s\n" : "  input: %s\n",
						pMap->m_pEntries[i].m_pszExternalName);
			}
		}
	}
	const IEntityClassCatalog *pCatalog = EntityClassCatalog();
	for (int i = 0; i < pCatalog->MemberCount(Arg(1), ENTITYMEMBER_KEY); ++i)
	{
		const EntityClassMember_t key = pCatalog->Member(Arg(1), ENTITYMEMBER_KEY, i);
		Msg("  key: %s (%s)\n", key.m_pszName, key.m_pszType);
	}
	UTIL_RemoveImmediate(pEntity);
}

// The value of a key or output member as ent_dump shows it; empty for zero values.
std::string DumpText(CBaseEntity *pEntity, const fielddesc_t &field)
{
	// Finds the member by its byte offset from the start of the entity. The field type decides how
	// many bytes are copied and how they are read, so it must match the member's real type.
	const char *pMember = reinterpret_cast<const char *>(pEntity) + field.m_nOffset;
	char text[DUMP_TEXT_SIZE] = "";
	switch (field.m_nFieldType)
	{
	case FIELD_FLOAT:
	{
		float value;
		memcpy(&value, pMember, sizeof(value));
		// Tests the value, not the text, so 0.001 is still listed, as 0.00.
		if (value != 0.0f)
			snprintf(text, sizeof(text), "%.2f", value);
		break;
	}
	case FIELD_STRING:
	{
		string_t value;
		memcpy(&value, pMember, sizeof(value));
		Q_strncpy(text, STRING(value), sizeof(text));
		break;
	}
	case FIELD_INTEGER:
	{
		int value;
		memcpy(&value, pMember, sizeof(value));
		if (value != 0)
			snprintf(text, sizeof(text), "%d", value);
		break;
	}
	case FIELD_EHANDLE:
	{
		EHANDLE value;
		memcpy(static_cast<void *>(&value), pMember, sizeof(value));
		// A handle is shown as its target's name; one that resolves to no entity, or to an unnamed
		// one, leaves the text empty, and EntDump then skips the field.
		if (CBaseEntity *pTarget = value.Get())
			Q_strncpy(text, STRING(pTarget->GetEntityName()), sizeof(text));
		break;
	}
	default:
		break;
	}
	return text;
}

void EntDump()
{
	if (ArgCount() < 2)
	{
		Msg("Usage:\n   ent_dump <entity name>\n");
		return;
	}
	CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, Arg(1));
	if (!pEntity)
	{
		Msg("ent_dump: no such entity\n");
		return;
	}
	for (; pEntity; pEntity = gEntList.FindEntityByName(pEntity, Arg(1)))
	{
		for (const datadescmap_t *pMap = pEntity->GetDataDescMap(); pMap; pMap = pMap->m_pBaseMap)
		{
			for (int i = 0; i < pMap->m_nEntries; ++i)
			{
				const fielddesc_t &field = pMap->m_pEntries[i];
				// The null test must stay ahead of the comparisons, which read the name. The
				// parent's and the entity's own name are left out of the listing.
				if (!(field.m_nFlags & (FIELDFLAG_KEY | FIELDFLAG_OUTPUT)) || !field.m_pszExternalName ||
					!Q_stricmp(field.m_pszExternalName, "parentname") ||
					!Q_stricmp(field.m_pszExternalName, "targetname"))
					continue;
				const std::string text = DumpText(pEntity, field);
				if (!text.empty())
					Msg("  %s: %s\n", field.m_pszExternalName, text.c_str());
			}
		}
	}
}

void EntPause()
{
	g_InputEventQueue.SetPaused(!g_InputEventQueue.IsPaused());
}

void EntStep()
{
	// A missing or non-numeric argument makes atoi return 0, and negative numbers fail the test as
	// well, so these all mean one step; "ent_step 3" sets three.
	const int steps = atoi(Arg(1));
	g_InputEventQueue.SetStepCount(steps > 0 ? steps : 1);
}

void EntShowResponseCriteria()
{
	for (CBaseEntity *pEntity : DebugCommandTargets(Arg(1)))
	{
		Msg("----------------------------------------------\n");
		Msg("RESPONSE CRITERIA FOR: %s (%s)\n", pEntity->GetClassname(), pEntity->GetDebugName());
		// A fresh set for each target keeps the criteria of one entity out of the listing of the
		// next.
		AI_CriteriaSet criteria;
		AppendSpeakerCriteria(pEntity, criteria);
		criteria.ListCriteria();
	}
}
} // namespace

ConCommand ent_name("ent_name", EntName, "", FCVAR_CHEAT);
ConCommand ent_text("ent_text",
					EntText,
					"Displays text debugging information about the given entity(ies) on top of the entity (See "
					"Overlay Text)\n\tArguments:   \t{entity_name} / {class_name} / no argument picks what player is "
					"looking at ",
					FCVAR_CHEAT);
ConCommand ent_bbox("ent_bbox", EntBBox,
					"Displays the movement bounding box for the given entity(ies) in orange.  Some entites will also "
					"display entity specific overlays.\n\tArguments:   \t{entity_name} / {class_name} / no argument "
					"picks what player is looking at ",
					FCVAR_CHEAT);
ConCommand ent_absbox("ent_absbox", EntAbsBox,
					  "Displays the total bounding box for the given entity(s) in green.  Some entites will also "
					  "display entity specific overlays.\n\tArguments:   \t{entity_name} / {class_name} / no argument "
					  "picks what player is looking at ",
					  FCVAR_CHEAT);
ConCommand ent_rbox("ent_rbox", EntRBox,
					"Displays the total bounding box for the given entity(s) in green.  Some entites will also "
					"display entity specific overlays.\n\tArguments:   \t{entity_name} / {class_name} / no argument "
					"picks what player is looking at ",
					FCVAR_CHEAT);
ConCommand ent_pivot("ent_pivot", EntPivot,
					 "Displays the pivot for the given entity(ies).\n\t(y=up=green, z=forward=blue, x=left=red). "
					 "\n\tArguments:   \t{entity_name} / {class_name} / no argument picks what player is looking at ",
					 FCVAR_CHEAT);
ConCommand ent_messages("ent_messages", EntMessages,
						"Toggles input/output message display for the selected entity(ies).  The name of the entity "
						"will be displayed as well as any messages that it sends or receives.\n\tArguments:   "
						"\t{entity_name} / {class_name} / no argument picks what player is looking at",
						FCVAR_CHEAT);
ConCommand ent_remove("ent_remove", EntRemove,
					  "Removes the given entity(s)\n\tArguments:   \t{entity_name} / {class_name} / no argument picks "
					  "what player is looking at ",
					  FCVAR_CHEAT);
ConCommand ent_remove_all("ent_remove_all", EntRemoveAll,
						  "Removes all entities of the specified type\n\tArguments:   \t{entity_name} / {class_name} ",
						  FCVAR_CHEAT);
ConCommand ent_setname("ent_setname", EntSetName,
					   "Sets the targetname of the given entity(s)\n\tArguments:   \t{new entity name} {entity_name} / "
					   "{class_name} / no argument picks what player is looking at ",
					   FCVAR_CHEAT);
ConCommand ent_dump("ent_dump", EntDump, "Usage:\n   ent_dump <entity name>\n", FCVAR_CHEAT);
// Of the commands here, only this one registers a completion callback.
ConCommand ent_fire("ent_fire", EntFire, "Usage:\n   ent_fire <target> [action] [value] [delay]\n", FCVAR_CHEAT,
					EntFireAutoComplete);
ConCommand firetarget("firetarget", FireTarget, "", FCVAR_CHEAT);
ConCommand ent_info("ent_info", EntInfo, "Usage:\n   ent_info <class name>\n", FCVAR_CHEAT);
ConCommand ent_pause("ent_pause", EntPause,
					 "Toggles pausing of input/output message processing for entities.  When turned on processing of "
					 "all message will stop.  Any messages displayed with 'ent_messages' will stop fading and be "
					 "displayed indefinitely. To step through the messages one by one use 'ent_step'.",
					 FCVAR_CHEAT);
ConCommand ent_step("ent_step", EntStep,
					"When 'ent_pause' is set this will step through one waiting input / output message at a time.",
					FCVAR_CHEAT);
ConCommand ent_show_response_criteria("ent_show_response_criteria", EntShowResponseCriteria,
									  "Print, to the console, an entity's current criteria set used to select "
									  "responses.\n\tArguments:   \t{entity_name} / {class_name} / no argument picks "
									  "what player is looking at ",
									  FCVAR_CHEAT);
