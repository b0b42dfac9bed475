/*
 * Two inputs change the texture frame index of the entities that a target name finds. Each input
 * hands SetTargetsFrame a small function, which turns an entity's present index into the wanted
 * one. The walk through the entity list and the network marking are thus written once.
 */
#include "dlls/effects/texturetoggle.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace
{
// The value as a whole number in the range of int; 0 for anything else
// (a float, a word, an empty value).
int IntegerValue(const char *pszValue)
{
	char *pszEnd = nullptr;
	// strtol sets errno on overflow but does not clear it, so an old ERANGE would spoil a good
	// value.
	errno = 0;
	const long value = strtol(pszValue, &pszEnd, 10);
	// "12" gives 12, while "12a" stops at the letter and gives 0. The int bounds matter where long
	// is wider than int.
	if (pszEnd == pszValue || *pszEnd != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX)
		return 0;
	return static_cast<int>(value);
}
} // namespace

ENTITY_FACTORY(env_texturetoggle, CTextureToggle);

DATADESC_BEGIN(CTextureToggle)
	DATADESC_INPUT_HANDLER(FIELD_VOID, "IncrementTextureIndex", InputIncrementTextureIndex),
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "SetTextureIndex", InputSetTextureIndex),
DATADESC_END(CTextureToggle)

template <typename Fn> void CTextureToggle::SetTargetsFrame(inputparams_t &params, Fn frameOf)
{
	if (m_target == STRING_NONE)
		return;
	for (CBaseEntity *pTarget = gEntList.FindEntityByName(nullptr, STRING(m_target), params.pActivator); pTarget;
		 pTarget = gEntList.FindEntityByName(pTarget, STRING(m_target), params.pActivator))
	{
		const int frame = frameOf(pTarget->m_iTextureFrameIndex);
		// An unchanged index is skipped, so no network change is marked for it.
		if (frame == pTarget->m_iTextureFrameIndex)
			continue;
		pTarget->NetworkStateChanged();
		pTarget->m_iTextureFrameIndex = frame;
	}
}

void CTextureToggle::InputIncrementTextureIndex(inputparams_t &params)
{
	// Wraps to 0 at the top, as adding 1 to INT_MAX would overflow a signed int.
	SetTargetsFrame(params, [](int frame) { return frame == INT_MAX ? 0 : frame + 1; });
}

void CTextureToggle::InputSetTextureIndex(inputparams_t &params)
{
	// An integer as it is, text that reads wholly as one, anything else 0.
	int value = 0;
	if (params.value.FieldType() == FIELD_INTEGER)
		value = params.value.Int();
	else if (params.value.FieldType() == FIELD_STRING)
		value = IntegerValue(STRING(params.value.StringID()));
	SetTargetsFrame(params, [value](int) { return value; });
}
