/*
 * Makes copies of a template NPC from its stored entity text and places them in one of several
 * ways. Precache fetches the text, which CreateFromTemplate later parses into an NPC not yet
 * spawned. MakeChild puts it at the maker or at a destination picked by ChooseDestination, while
 * MakeNPCInRadius and MakeNPCInLine search for a spot of their own. These paths then set the spawn
 * flags in PrepareFlags and end in FinishChild, which spawns and counts the child.
 */
#include "dlls/world/makers/templatenpcmaker.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_spawnspot.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/mapload/mapentities.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/world/makers/npcspawndestination.h"
#include "dlls/world/templates/templateregistry.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "dlls/entities/util/engineservices.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr float TEMPLATE_MAKER_DROP = 8192.0f;
constexpr float LINE_TEST_RISE = 10.0f;
constexpr int LINE_PLACEMENT_TRIES = 10;
constexpr int RANDOM_DESTINATION_TRIES = 5;

// The text after a block's opening brace, where the entity reader starts.
const char *BlockBody(const char *pszText)
{
	return *pszText == '{' ? pszText + 1 : pszText;
}

// Whether the human hull fits standing at the point.
bool HumanHullFits(const Vector &point)
{
	traceresult_t trace;
	// The sweep of one unit upwards fails both when the hull starts in something solid and when it
	// hits something on the way. No entity is ignored, so one already standing there can block the
	// spot.
	UTIL_TraceHull(point, point + Vector(0, 0, 1), AI_HullMins(HULL_HUMAN), AI_HullMaxs(HULL_HUMAN),
				   MASK_NPC_MOVE, nullptr, 0, &trace);
	return !trace.m_bStartSolid && trace.m_flFraction == 1.0f;
}
} // namespace

ENTITY_FACTORY(npc_template_maker, CTemplateNPCMaker);

DATADESC_BEGIN(CTemplateNPCMaker)
	DATADESC_KEY(m_flRadius, FIELD_FLOAT, "radius"),
	DATADESC_KEY(m_iszTemplateName, FIELD_STRING, "TemplateName"),
	DATADESC_MEMBER(m_iszTemplateData, FIELD_STRING),
	DATADESC_KEY(m_iszDestinationGroup, FIELD_STRING, "DestinationGroup"),
	DATADESC_KEY(m_CriterionVisibility, FIELD_INTEGER, "CriterionVisibility"),
	DATADESC_KEY(m_CriterionDistance, FIELD_INTEGER, "CriterionDistance"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "SpawnNPCInRadius", InputSpawnNPCInRadius),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "SpawnNPCInLine", InputSpawnNPCInLine),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "ChangeDestinationGroup", InputChangeDestinationGroup),
DATADESC_END(CTemplateNPCMaker)

namespace
{
// Precaches the template's entity unless that template is being precached
// already, further up: a template that holds a maker of itself would make
// maker after maker until no slot was left.
void PrecacheTemplateOnce(string_t templateData)
{
	// The templates being precached at this moment, innermost last, shared by all makers. It also
	// breaks longer loops: when A holds a maker of B and B a maker of A, the second visit to A
	// finds it listed and returns.
	static std::vector<string_t> s_Precaching;
	if (std::find(s_Precaching.begin(), s_Precaching.end(), templateData) != s_Precaching.end())
		return;
	s_Precaching.push_back(templateData);
	MapEntity_PrecacheEntity(BlockBody(STRING(templateData)));
	// Taken off again so that another maker of the same template can precache it later.
	s_Precaching.pop_back();
}
} // namespace

// The template text is fetched once (a restored maker has it already); its NPC
// is precached each time, so a loaded game precaches it too.
void CTemplateNPCMaker::Precache()
{
	BaseClass::Precache();
	if (m_iszTemplateData != STRING_NONE)
	{
		PrecacheTemplateOnce(m_iszTemplateData);
		return;
	}
	if (m_iszTemplateName == STRING_NONE)
	{
		Warning("npc_template_maker %s has no template NPC!\n", STRING(GetEntityName()));
		UTIL_Remove(this);
		return;
	}
	m_iszTemplateData = TemplateRegistry_FindTextByName(STRING(m_iszTemplateName));
	if (m_iszTemplateData == STRING_NONE)
	{
		DevWarning("npc_template_maker %s: template NPC %s not found!\n", STRING(GetEntityName()),
				   STRING(m_iszTemplateName));
		UTIL_Remove(this);
		return;
	}
	PrecacheTemplateOnce(m_iszTemplateData);
}

CAI_BaseNPC *CTemplateNPCMaker::CreateFromTemplate()
{
	CBaseEntity *pEntity = nullptr;
	MapEntity_ParseEntity(&pEntity, BlockBody(STRING(m_iszTemplateData)));
	auto *pNPC = dynamic_cast<CAI_BaseNPC *>(pEntity);
	if (!pNPC)
	{
		Warning("NULL Ent in NPCMaker!\n");
		// Parsing may have made an entity that is no NPC; it is deleted, and callers see only the
		// null.
		if (pEntity)
			UTIL_RemoveImmediate(pEntity);
	}
	return pNPC;
}

void CTemplateNPCMaker::PrepareFlags(CAI_BaseNPC *pNPC, bool bKeepPlacedFlag)
{
	if (HasSpawnFlags(kNpcMakerFlagFadeCorpses))
		pNPC->AddSpawnFlags(kNpcFlagFadeCorpse);
	// The copy starts with the flags written in the template's text, so the template bit has to be
	// cleared or the copy would be marked as a template itself.
	pNPC->RemoveSpawnFlags(kNpcFlagTemplate);
	if (!bKeepPlacedFlag)
		pNPC->RemoveSpawnFlags(kNpcFlagPlacedByMaker);
}

void CTemplateNPCMaker::FinishChild(CAI_BaseNPC *pNPC)
{
	if (!SpawnChild(pNPC))
		return;
	AfterChildSpawn(pNPC);
	ChildSpawned(pNPC);
}

void CTemplateNPCMaker::MakeChild()
{
	// Placing in a radius takes over completely here: the destination group is not consulted.
	if (m_flRadius != 0.0f && HasSpawnFlags(kNpcMakerFlagPlaceInRadius))
	{
		MakeNPCInRadius();
		return;
	}
	if (!CanMakeChild(false))
		return;
	CNPCSpawnDestination *pDestination = nullptr;
	if (m_iszDestinationGroup != STRING_NONE)
	{
		// Chosen before the NPC is created, so a failed choice leaves nothing to delete.
		pDestination = ChooseDestination();
		if (!pDestination)
		{
			DevMsg(2, "%s '%s' failed to find a valid spawnpoint in destination group: '%s'\n", GetClassname(),
				   STRING(GetEntityName()), STRING(m_iszDestinationGroup));
			return;
		}
	}
	CAI_BaseNPC *pNPC = CreateFromTemplate();
	if (!pNPC)
		return;
	CBaseEntity *pPlace = pDestination ? static_cast<CBaseEntity *>(pDestination) : this;
	pNPC->SetAbsOrigin(pPlace->GetAbsOrigin());
	pNPC->SetAbsAngles(QAngle(0, pPlace->GetAbsAngles().y, 0));
	// Runs before the NPC spawns, so a new name is already set by then. The reuse delay also
	// starts when the NPC then removes itself while spawning.
	if (pDestination)
		pDestination->OnSpawnedNPC(pNPC);
	m_OnSpawnNPC.Set(pNPC, pNPC, this);
	PrepareFlags(pNPC, HasSpawnFlags(kNpcMakerFlagKeepPlacedFlag));
	FinishChild(pNPC);
}

void CTemplateNPCMaker::MakeNPCInRadius()
{
	// Who stands at the maker does not matter, since the NPC is put elsewhere; the live limit
	// still holds.
	if (!CanMakeChild(true))
		return;
	CAI_BaseNPC *pNPC = CreateFromTemplate();
	if (!pNPC)
		return;
	Vector spot;
	// The search takes the NPC itself, so the NPC must exist first and has to be deleted when no
	// spot is found.
	if (!FindSpotForNPCInRadius(&spot, GetAbsOrigin(), pNPC, m_flRadius))
	{
		DevMsg("**Failed to place NPC in radius!\n");
		UTIL_RemoveImmediate(pNPC);
		return;
	}
	pNPC->SetAbsOrigin(spot);
	m_OnSpawnNPC.Set(pNPC, pNPC, this);
	// The bit is set and then kept by passing true, whatever kNpcMakerFlagKeepPlacedFlag says;
	// that flag matters only in MakeChild.
	pNPC->AddSpawnFlags(kNpcFlagPlacedByMaker);
	PrepareFlags(pNPC, true);
	FinishChild(pNPC);
}

void CTemplateNPCMaker::MakeNPCInLine()
{
	if (!CanMakeChild(true))
		return;
	CAI_BaseNPC *pNPC = CreateFromTemplate();
	if (!pNPC)
		return;
	m_OnSpawnNPC.Set(pNPC, pNPC, this);
	traceresult_t floor;
	// Finds the floor below the maker, where the line of tries starts. When nothing is hit, the
	// end position is the bottom of the drop.
	UTIL_TraceLine(GetAbsOrigin(), GetAbsOrigin() - Vector(0, 0, TEMPLATE_MAKER_DROP), MASK_BULLET_PATH,
				   this, 0, &floor);
	Vector forward;
	AnglesToForward(GetAbsAngles(), forward);
	Vector point = floor.m_vecEndPos;
	const Vector &mins = AI_HullMins(pNPC->GetHullType());
	const Vector &maxs = AI_HullMaxs(pNPC->GetHullType());
	bool placed = false;
	// Tries the floor point first, then steps back one hull width at a time against the maker's
	// facing. With a hull 32 wide the ten tries lie 0, 32, 64 and so on up to 288 units behind.
	for (int i = 0; i < LINE_PLACEMENT_TRIES && !placed; ++i)
	{
		// The hull is tested a little above the point so that the floor itself does not count as
		// blocking; the NPC is still placed at the unraised point.
		const Vector test = point + Vector(0, 0, LINE_TEST_RISE);
		traceresult_t hull;
		UTIL_TraceHull(test, test, mins, maxs, MASK_BULLET_PATH, pNPC, 0, &hull);
		if (!hull.m_bStartSolid && hull.m_flFraction == 1.0f)
		{
			pNPC->SetAbsOrigin(point);
			placed = true;
		}
		else
		{
			point -= forward * AI_HullWidth(pNPC->GetHullType());
		}
	}
	if (!placed)
		DevMsg("**Failed to place NPC in line!\n");
	pNPC->AddSpawnFlags(kNpcFlagPlacedByMaker);
	PrepareFlags(pNPC, true);
	FinishChild(pNPC);
}

CNPCSpawnDestination *CTemplateNPCMaker::ChooseDestination()
{
	// Sight and distance are judged for the player in slot 1 alone. Without that player no
	// destination is chosen, and MakeChild makes nothing.
	CBaseEntity *pPlayer = UTIL_PlayerByIndex(1);
	if (!pPlayer)
		return nullptr;
	std::vector<CNPCSpawnDestination *> candidates;
	// Tells a group name that matches no entity, which earns a warning, from a group whose places
	// are all busy or ruled out, which is a normal, silent failure.
	bool bAnyNamed = false;
	for (CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, STRING(m_iszDestinationGroup)); pEntity;
		 pEntity = gEntList.FindEntityByName(pEntity, STRING(m_iszDestinationGroup)))
	{
		bAnyNamed = true;
		auto *pDestination = dynamic_cast<CNPCSpawnDestination *>(pEntity);
		if (!pDestination || !pDestination->IsAvailable())
			continue;
		if (m_CriterionVisibility != MAKER_ANY_VISIBILITY)
		{
			const Vector origin = pDestination->GetAbsOrigin();
			// The place counts as visible when the player sees either its origin or the point at
			// human head height above it.
			const bool bVisible =
				pPlayer->FVisiblePoint(origin, MASK_SIGHT_BLOCKING) ||
				pPlayer->FVisiblePoint(origin + Vector(0, 0, AI_HullMaxs(HULL_HUMAN).z), MASK_SIGHT_BLOCKING);
			// A visible place under MAKER_HIDDEN_ONLY compares true with false and is skipped;
			// under MAKER_VISIBLE_ONLY it compares true with true and stays.
			if (bVisible != (m_CriterionVisibility == MAKER_VISIBLE_ONLY))
				continue;
		}
		candidates.push_back(pDestination);
	}
	if (!bAnyNamed)
	{
		DevWarning("Template NPC Spawner (%s) doesn't have any spawn destinations!\n", STRING(GetEntityName()));
		return nullptr;
	}
	if (candidates.empty())
		return nullptr;
	if (m_CriterionDistance == MAKER_ANY_DISTANCE)
	{
		// The draws are independent, so one candidate can come up twice, and a null after five
		// misses does not prove that no candidate fits.
		for (int i = 0; i < RANDOM_DESTINATION_TRIES; ++i)
		{
			CNPCSpawnDestination *pPick =
				candidates[static_cast<size_t>(EngineRandomInt(0, static_cast<int>(candidates.size()) - 1))];
			if (HumanHullFits(pPick->GetAbsOrigin()))
				return pPick;
		}
		return nullptr;
	}
	CNPCSpawnDestination *pBest = nullptr;
	float bestDistance = 0.0f;
	for (CNPCSpawnDestination *pDestination : candidates)
	{
		// Squared distances order the same way as real ones and spare the root.
		const float distance = (pDestination->GetAbsOrigin() - pPlayer->GetAbsOrigin()).LengthSqr();
		const bool bBetter = !pBest || (m_CriterionDistance == MAKER_NEAREST ? distance < bestDistance
																				  : distance > bestDistance);
		// The hull is traced only for a candidate that would take the lead, and one that does not
		// fit never becomes the best, so a farther fitting place wins over a nearer blocked one.
		// On equal distances the earlier candidate stays.
		if (bBetter && HumanHullFits(pDestination->GetAbsOrigin()))
		{
			pBest = pDestination;
			bestDistance = distance;
		}
	}
	return pBest;
}

void CTemplateNPCMaker::InputSpawnNPCInRadius(inputparams_t &)
{
	// Checked here because MakeNPCInRadius itself asks only CanMakeChild.
	if (!IsExhausted())
		MakeNPCInRadius();
}

void CTemplateNPCMaker::InputSpawnNPCInLine(inputparams_t &)
{
	if (!IsExhausted())
		MakeNPCInLine();
}

void CTemplateNPCMaker::InputChangeDestinationGroup(inputparams_t &params)
{
	// A value that is not a string clears the group, after which MakeChild uses the maker's own
	// place.
	m_iszDestinationGroup = params.value.FieldType() == FIELD_STRING ? params.value.StringID() : STRING_NONE;
}
