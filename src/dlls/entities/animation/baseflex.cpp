// The flex entity's description, construction, model change, controller
// weights and lookups, and its look target.
#include "dlls/entities/animation/baseflex.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "game_shared/studio/studioflex.h"
#include "game_shared/studio/studioheader.h"

#include <algorithm>
#include <strings.h>

// Keeps facial controller weights normalised in m_flexWeight while callers speak in each
// controller's own units. Setting and getting both pass through FlexControllerRange, which rejects
// bad indices and supplies the limits for the conversion. A model change resets the weights
// through the same setter.
DATADESC_BEGIN(CBaseFlex)
	DATADESC_ARRAY(m_flexWeight, FIELD_FLOAT, MAX_FLEX_CONTROLLERS),
	DATADESC_MEMBER(m_viewtarget, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_flAllowResponsesEndTime, FIELD_TIME),
	DATADESC_MEMBER(m_flLastFlexAnimationTime, FIELD_TIME),
DATADESC_END(CBaseFlex)

// The server never predicts: one empty entry.
PREDDESC_BEGIN(CBaseFlex)
PREDDESC_END(CBaseFlex)

namespace
{
// The flex entity a level places: it takes the model its "model" key names.
class CLevelFlexEntity final : public CBaseFlex
{
public:
	void Precache() override
	{
		if (HasText(GetModelName()))
			PrecacheModel(STRING(GetModelName()));
	}
	void Spawn() override
	{
		Precache();
		if (HasText(GetModelName()))
			SetModel(STRING(GetModelName()));
	}
};
} // namespace

ENTITY_FACTORY(funCBaseFlex, CLevelFlexEntity);

CBaseFlex::CBaseFlex() = default;

CBaseFlex::~CBaseFlex() = default;

void CBaseFlex::SetModel(const char *pszModelName)
{
	BaseClass::SetModel(pszModelName);
	// Runs after the base call because count and ranges come from the new model. A controller
	// ranging from -1 to 1 ends up storing 0.5, not 0.
	for (int i = 0; i < UsableFlexControllerCount(); ++i)
		SetFlexWeight(i, 0.0f);
}

int CBaseFlex::UsableFlexControllerCount()
{
	return std::min(GetFlexControllerCount(), MAX_FLEX_CONTROLLERS);
}

bool CBaseFlex::FlexControllerRange(int index, float &minimum, float &maximum)
{
	// Without a model the count is 0, so this test also keeps the header below from being used.
	if (index < 0 || index >= UsableFlexControllerCount())
		return false;
	const StudioFlexController_t &controller = GetStudioHeader()->FlexController(index);
	minimum = controller.m_flMin;
	maximum = controller.m_flMax;
	return true;
}

int CBaseFlex::LookupFlexController(const char *pszName)
{
	// A null name skips the loop and gives -1.
	for (int i = 0; pszName && i < UsableFlexControllerCount(); ++i)
	{
		if (strcasecmp(GetFlexControllerName(i), pszName) == 0)
			return i;
	}
	return -1;
}

int CBaseFlex::FindFlexController(const char *pszName)
{
	// A missing name becomes 0, the same answer as the first controller; callers that must tell
	// them apart need LookupFlexController.
	return std::max(LookupFlexController(pszName), 0);
}

void CBaseFlex::SetFlexWeight(int index, float value)
{
	float minimum = 0.0f;
	float maximum = 0.0f;
	if (!FlexControllerRange(index, minimum, maximum))
		return;
	float weight = value;
	// Equal limits would divide by zero, so the value is then stored raw. With limits -1 and 1,
	// 0.5 is stored as 0.75 and 3 is clamped to 1.
	if (minimum != maximum)
		weight = std::clamp((value - minimum) / (maximum - minimum), 0.0f, 1.0f);
	// Setting the same weight again sends no network notice.
	if (m_flexWeight[index] == weight)
		return;
	m_flexWeight[index] = weight;
	NetworkStateChanged();
}

float CBaseFlex::GetFlexWeight(int index)
{
	float minimum = 0.0f;
	float maximum = 0.0f;
	if (!FlexControllerRange(index, minimum, maximum))
		return 0.0f;
	// Mirrors the setter: raw for equal limits, otherwise scaled back, so 0.75 between -1 and 1
	// gives 0.5.
	if (minimum == maximum)
		return m_flexWeight[index];
	return minimum + m_flexWeight[index] * (maximum - minimum);
}

void CBaseFlex::SetViewTarget(const Vector &viewTarget)
{
	SetNetworked(m_viewtarget, viewTarget);
}
