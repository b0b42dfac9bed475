// CAI_Relationship ("ai_relationship"): changes how the characters it names as
// subjects feel about those it targets, optionally only for subjects near it and
// in both directions, keeps applying it to matching characters that spawn while
// it is active, and puts every changed pair back on "RevertRelationship".
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/list/entitylist.h"

#include <vector>

// One direction of one pair as it was before an ai_relationship first changed it.
struct AI_PreviousRelationship_t
{
	CLASS_ALIASES_ROOT(AI_PreviousRelationship_t);
	DATADESC_DECLARE();
	AI_PreviousRelationship_t() = default;
	AI_PreviousRelationship_t(CBaseEntity *pFrom, CBaseEntity *pTo, int disposition, int rank)
		: hFrom(pFrom), hTo(pTo), disposition(disposition), rank(rank)
	{
	}
	virtual ~AI_PreviousRelationship_t() = default;

	EHANDLE hFrom;
	EHANDLE hTo;
	int disposition = 0;
	int rank = 0;
};

class CAI_Relationship : public CLogicalEntity, public IEntityListener
{
public:
	CLASS_ALIASES(CAI_Relationship, CLogicalEntity);
	DATADESC_DECLARE();

	// The most subjects, and the most targets, one application handles.
	static constexpr size_t MAX_HANDLED = 256;

	CAI_Relationship();

	void Spawn() override;
	void Activate() override;
	void OnRestore() override;
	void UpdateOnRemove() override;
	void OnEntitySpawned(CBaseEntity *pEntity) override;

	void ApplyRelationshipThink();
	void InputApplyRelationship(inputparams_t &params);
	void InputRevertRelationship(inputparams_t &params);

	bool IsActive() const { return m_bIsActive; }

	string_t m_iszSubject = STRING_NONE;
	int m_iDisposition = 0;
	int m_iRank = 0;
	bool m_fStartActive = false;
	bool m_bIsActive = false;
	float m_flRadius = 0.0f;
	int m_iPreviousDisposition = -1;
	int m_iPreviousRank = 0;
	bool m_bReciprocal = false;
	// Every direction of every pair this entity changed, as it was before.
	std::vector<AI_PreviousRelationship_t> m_PreviousRelationships;

private:
	bool IsSubject(CBaseEntity *pEntity) const;
	bool IsTarget(CBaseEntity *pEntity) const;
	// Fills the subject and target lists from the players and then the NPCs.
	void CollectCandidates(std::vector<CBaseEntity *> &subjects, std::vector<CBaseEntity *> &targets) const;
	// Records how pFrom feels about pTo, once per direction and pair.
	void RememberPrevious(CBaseEntity *pFrom, CBaseEntity *pTo);
	const AI_PreviousRelationship_t *FindPrevious(CBaseEntity *pFrom, CBaseEntity *pTo) const;
	void ChangeRelationships(bool bRevert);
};
