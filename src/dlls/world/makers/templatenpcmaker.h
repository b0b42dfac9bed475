// CTemplateNPCMaker ("npc_template_maker"): makes copies of a template NPC of
// the level, at the maker, at a spawn destination of its group, anywhere in a
// radius or in a line behind the maker.
#pragma once

#include "dlls/world/makers/basenpcmaker.h"

class CNPCSpawnDestination;

// Which destinations count by whether the player sees them.
enum TemplateMakerVisibility_t
{
	MAKER_VISIBLE_ONLY = 0,
	MAKER_HIDDEN_ONLY,
	MAKER_ANY_VISIBILITY,
};

// Which fitting destination is taken by its distance to the player.
enum TemplateMakerDistance_t
{
	MAKER_NEAREST = 0,
	MAKER_FARTHEST,
	MAKER_ANY_DISTANCE,
};

class CTemplateNPCMaker : public CBaseNPCMaker
{
public:
	CLASS_ALIASES(CTemplateNPCMaker, CBaseNPCMaker);
	DATADESC_DECLARE();

	void Precache() override;
	void MakeChild() override;
	virtual CNPCSpawnDestination *ChooseDestination();

	void MakeNPCInRadius();
	void MakeNPCInLine();

	void InputSpawnNPCInRadius(inputparams_t &params);
	void InputSpawnNPCInLine(inputparams_t &params);
	void InputChangeDestinationGroup(inputparams_t &params);

	float m_flRadius = 0.0f;
	string_t m_iszTemplateName = STRING_NONE;
	string_t m_iszTemplateData = STRING_NONE;
	string_t m_iszDestinationGroup = STRING_NONE;
	int m_CriterionVisibility = MAKER_VISIBLE_ONLY;
	int m_CriterionDistance = MAKER_NEAREST;

private:
	// An NPC from the template text; null (with the warning) when none results.
	CAI_BaseNPC *CreateFromTemplate();
	// The copy's spawn flags: faded corpses as the maker says, no template flag,
	// and flag 4 only when kept.
	void PrepareFlags(CAI_BaseNPC *pNPC, bool bKeepPlacedFlag);
	void FinishChild(CAI_BaseNPC *pNPC);
};
