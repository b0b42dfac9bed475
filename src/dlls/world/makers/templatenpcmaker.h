// CTemplateNPCMaker ("npc_template_maker"): makes copies of a template NPC of
// the level, at the maker, at a spawn destination of its group, anywhere in a
// radius or in a line behind the maker.
#pragma once

#include "dlls/world/makers/basenpcmaker.h"

class CNPCSpawnDestination;

// Which destinations count by whether the player sees them.
enum TemplateMakerVisibility_t
{
	TS_YN_YES = 0,
	TS_YN_NO,
	TS_YN_DONT_CARE,
};

// Which fitting destination is taken by its distance to the player.
enum TemplateMakerDistance_t
{
	TS_DIST_NEAREST = 0,
	TS_DIST_FARTHEST,
	TS_DIST_DONT_CARE,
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
	int m_CriterionVisibility = TS_YN_YES;
	int m_CriterionDistance = TS_DIST_NEAREST;

private:
	// An NPC from the template text; null (with the warning) when none results.
	CAI_BaseNPC *CreateFromTemplate();
	// Spawn flags every template copy takes: fall to ground, fade, not a template.
	void PrepareFlags(CAI_BaseNPC *pNPC, bool bKeepFallToGround);
	void FinishChild(CAI_BaseNPC *pNPC);
};
