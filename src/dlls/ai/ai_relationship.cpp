/*
 * Overrides how subject characters feel about target characters and can put the earlier feelings
 * back. Activation, the apply input, the think and matching spawns all lead to
 * ApplyRelationshipThink, which makes the entity a spawn listener and calls ChangeRelationships.
 * That collects the players and NPCs matching at that moment, records each pair's disposition and
 * rank, and only then writes the new ones. Reverting collects again, writes the recorded values
 * back and ends the listening.
 */
#include "dlls/ai/ai_relationship.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "ostrum0/dbg.h"

ENTITY_FACTORY(ai_relationship, CAI_Relationship);

DATADESC_BEGIN_ROOT(AI_PreviousRelationship_t)
	DATADESC_MEMBER(hFrom, FIELD_EHANDLE),
	DATADESC_MEMBER(hTo, FIELD_EHANDLE),
	DATADESC_MEMBER(disposition, FIELD_INTEGER),
	DATADESC_MEMBER(rank, FIELD_INTEGER),
DATADESC_END(AI_PreviousRelationship_t)

DATADESC_BEGIN(CAI_Relationship)
	DATADESC_KEY(m_iszSubject, FIELD_STRING, "subject"),
	DATADESC_KEY(m_iDisposition, FIELD_INTEGER, "disposition"),
	DATADESC_KEY(m_iRank, FIELD_INTEGER, "rank"),
	DATADESC_KEY(m_fStartActive, FIELD_BOOLEAN, "StartActive"),
	DATADESC_MEMBER(m_bIsActive, FIELD_BOOLEAN),
	DATADESC_KEY(m_flRadius, FIELD_FLOAT, "radius"),
	DATADESC_MEMBER(m_iPreviousDisposition, FIELD_INTEGER),
	DATADESC_MEMBER(m_iPreviousRank, FIELD_INTEGER),
	DATADESC_KEY(m_bReciprocal, FIELD_BOOLEAN, "reciprocal"),
	DATADESC_CUSTOM(m_PreviousRelationships,
					(GetUtlVectorDataOps<std::vector<AI_PreviousRelationship_t>, FIELD_EMBEDDED>())),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ApplyRelationship", InputApplyRelationship),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "RevertRelationship", InputRevertRelationship),
	DataDescFunction(s_NameBuilder.Make("ApplyRelationship"),
					 std::bit_cast<inputfunc_t>(
						 static_cast<void (CBaseEntity::*)()>(&CAI_Relationship::ApplyRelationshipThink)),
					 FUNCKIND_THINK),
DATADESC_END(CAI_Relationship)

CAI_Relationship::CAI_Relationship() = default;

void CAI_Relationship::Spawn()
{
	m_bIsActive = false;
	if (m_iszSubject == STRING_NONE)
	{
		DevWarning("ai_relationship '%s' with no subject specified, removing.\n", GetDebugName());
		UTIL_Remove(this);
		return;
	}
	if (m_target == STRING_NONE)
	{
		DevWarning("ai_relationship '%s' with no target specified, removing.\n", GetDebugName());
		UTIL_Remove(this);
	}
}

void CAI_Relationship::Activate()
{
	if (m_fStartActive)
	{
		ApplyRelationshipThink();
		// Cleared so that a further Activate does not apply the change again, for instance after a
		// revert.
		m_fStartActive = false;
	}
	BaseClass::Activate();
}

void CAI_Relationship::OnRestore()
{
	BaseClass::OnRestore();
	// The saved fields carry the active flag but not the place in the listener list, so it is
	// taken again here; otherwise later spawns would go unnoticed.
	if (m_bIsActive)
		gEntList.AddListenerEntity(this);
}

void CAI_Relationship::UpdateOnRemove()
{
	gEntList.RemoveListenerEntity(this);
	BaseClass::UpdateOnRemove();
}

void CAI_Relationship::OnEntitySpawned(CBaseEntity *pEntity)
{
	// A match on either side reruns the whole application, not just the new entity's pairs. Pairs
	// already recorded keep their record, and subjects already holding the wanted disposition and
	// rank are not written again.
	if (IsSubject(pEntity) || IsTarget(pEntity))
		ApplyRelationshipThink();
}

void CAI_Relationship::ApplyRelationshipThink()
{
	// In single player the player may not exist yet: try again next frame.
	if (MaxClients() == 1 && !UTIL_GetLocalPlayer())
		SetThink(&CAI_Relationship::ApplyRelationshipThink, CurrentTime());
	// Applying can happen many times while active; the flag keeps the entity from being added to
	// the listeners on each run.
	if (!m_bIsActive)
	{
		gEntList.AddListenerEntity(this);
		m_bIsActive = true;
	}
	ChangeRelationships(false);
}

void CAI_Relationship::InputApplyRelationship(inputparams_t &)
{
	ApplyRelationshipThink();
}

void CAI_Relationship::InputRevertRelationship(inputparams_t &)
{
	if (!m_bIsActive)
		return;
	// The steps below run even if this returns early, for instance because no subject is left. The
	// records are kept, so a later apply and revert still goes back to the first values.
	ChangeRelationships(true);
	gEntList.RemoveListenerEntity(this);
	m_bIsActive = false;
}

bool CAI_Relationship::IsSubject(CBaseEntity *pEntity) const
{
	const char *pszSubject = STRING(m_iszSubject);
	return pEntity->ClassMatches(pszSubject) || pEntity->NameMatches(pszSubject);
}

bool CAI_Relationship::IsTarget(CBaseEntity *pEntity) const
{
	if (m_target == STRING_NONE)
		return false;
	const char *pszTarget = STRING(m_target);
	return pEntity->ClassMatches(pszTarget) || pEntity->NameMatches(pszTarget);
}

void CAI_Relationship::CollectCandidates(std::vector<CBaseEntity *> &subjects,
										 std::vector<CBaseEntity *> &targets) const
{
	// True (with the message) once either list is full.
	auto full = [&] {
		// Tested before each candidate, so neither list grows past 256. One full list ends the
		// search for both.
		if (subjects.size() < MAX_HANDLED && targets.size() < MAX_HANDLED)
			return false;
		DevMsg("Too many entities handled by ai_relationship %s\n", GetDebugName());
		return true;
	};
	auto consider = [&](CBaseEntity *pEntity) {
		// An entity matching both names counts only as a subject, so nobody is paired with itself,
		// and one beyond the radius is not tried as a target instead.
		if (IsSubject(pEntity))
		{
			// Radius 0 means no limit; with 200, a subject exactly 200 away still counts. Targets
			// are taken at any distance.
			if (m_flRadius == 0.0f || (pEntity->GetAbsOrigin() - GetAbsOrigin()).Length() <= m_flRadius)
				subjects.push_back(pEntity);
		}
		else if (IsTarget(pEntity))
			targets.push_back(pEntity);
	};
	for (int i = 1; i <= MaxClients(); ++i)
	{
		CBaseEntity *pPlayer = UTIL_PlayerByIndex(i);
		if (!pPlayer)
			continue;
		if (full())
			break;
		consider(pPlayer);
	}
	for (CAI_BaseNPC *pNPC : g_NpcList)
	{
		if (full())
			break;
		consider(pNPC);
	}
}

const AI_PreviousRelationship_t *CAI_Relationship::FindPrevious(CBaseEntity *pFrom, CBaseEntity *pTo) const
{
	for (const AI_PreviousRelationship_t &previous : m_PreviousRelationships)
	{
		// A handle whose entity is gone yields null, so its record matches no live character.
		if (previous.hFrom.Get() == pFrom && previous.hTo.Get() == pTo)
			return &previous;
	}
	return nullptr;
}

void CAI_Relationship::RememberPrevious(CBaseEntity *pFrom, CBaseEntity *pTo)
{
	// The first record must stand. If rank 0 was recorded and this entity then set rank 5,
	// recording again would store 5, and a revert would restore this entity's own change.
	if (FindPrevious(pFrom, pTo))
		return;
	CBaseCombatCharacter *pCharacter = ToBaseCombatCharacter(pFrom);
	m_PreviousRelationships.emplace_back(pFrom, pTo, pCharacter->IRelationType(pTo),
										 pCharacter->IRelationPriority(pTo));
}

// Each direction of each pair gets back what it had before this entity first
// changed it; the first pair's values are kept as well (saved games carry them).
void CAI_Relationship::ChangeRelationships(bool bRevert)
{
	// -1 marks that no pair has been changed yet, so there is nothing to go back to.
	if (bRevert && m_iPreviousDisposition == -1)
	{
		DevMsg("ai_relationship cannot revert changes before they are applied!\n");
		return;
	}
	std::vector<CBaseEntity *> subjects;
	std::vector<CBaseEntity *> targets;
	subjects.reserve(MAX_HANDLED);
	targets.reserve(MAX_HANDLED);
	CollectCandidates(subjects, targets);
	if (subjects.empty())
	{
		DevMsg("ai_relationship '%s' finds no subject(s) called: %s\n", GetDebugName(), STRING(m_iszSubject));
		return;
	}
	if (targets.empty())
	{
		DevMsg("ai_relationship '%s' finds no target(s) called: %s\n", GetDebugName(), STRING(m_target));
		return;
	}
	const auto disposition = static_cast<Disposition_t>(m_iDisposition);
	for (CBaseEntity *pSubject : subjects)
	{
		CBaseCombatCharacter *pSubjectCharacter = ToBaseCombatCharacter(pSubject);
		for (CBaseEntity *pTarget : targets)
		{
			CBaseCombatCharacter *pTargetCharacter = ToBaseCombatCharacter(pTarget);
			if (bRevert)
			{
				// A pair without a record, such as a subject that came into the radius after the
				// last application, is left as it is.
				if (const AI_PreviousRelationship_t *pPrevious = FindPrevious(pSubject, pTarget))
					pSubjectCharacter->AddEntityRelationship(
						pTarget, static_cast<Disposition_t>(pPrevious->disposition), pPrevious->rank);
				if (!m_bReciprocal)
					continue;
				if (const AI_PreviousRelationship_t *pPrevious = FindPrevious(pTarget, pSubject))
					pTargetCharacter->AddEntityRelationship(
						pSubject, static_cast<Disposition_t>(pPrevious->disposition), pPrevious->rank);
				continue;
			}
			if (m_iPreviousDisposition == -1)
			{
				// Read before AddEntityRelationship below overwrites it; only the first pair ever
				// handled gets here.
				m_iPreviousDisposition = pSubjectCharacter->IRelationType(pTarget);
				m_iPreviousRank = pSubjectCharacter->IRelationPriority(pTarget);
			}
			// Both directions are recorded before either is written, since afterwards the old
			// values could no longer be read.
			RememberPrevious(pSubject, pTarget);
			if (m_bReciprocal)
				RememberPrevious(pTarget, pSubject);
			if (pSubjectCharacter->IRelationType(pTarget) != disposition ||
				pSubjectCharacter->IRelationPriority(pTarget) != m_iRank)
			{
				pSubjectCharacter->AddEntityRelationship(pTarget, disposition, m_iRank);
				if (m_bReciprocal)
					pTargetCharacter->AddEntityRelationship(pSubject, disposition, m_iRank);
			}
		}
	}
}
