/*
 * Holds a variable's value in three forms, text, float and int, and keeps them in step. The public
 * setters forward to an Apply method on m_pParent, which clamps the value, updates both numbers
 * and then passes the text to StoreString, where the change callback fires. Variables flagged
 * FCVAR_NEVER_AS_STRING stop before that last step, so setting them changes only the numbers and
 * runs no callback.
 */
#include "ostrum1/convar/convar.h"

#include "ostrum0/memalloc.h"
#include "ostrum1/text/numberconvert.h"
#include "qstdlib/strtools.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Room for any float printed with "%f" (FLT_MAX takes 46 characters).
constexpr int FORMATTED_VALUE_SIZE = 64;
} // namespace

ConVar::ConVar(const char *pszName, const char *pszDefaultValue, int flags)
{
	ConVar::Create(pszName, pszDefaultValue, flags, nullptr, false, 0.0f, false, 0.0f, nullptr);
}

ConVar::ConVar(const char *pszName, const char *pszDefaultValue, int flags, const char *pszHelpString)
{
	ConVar::Create(pszName, pszDefaultValue, flags, pszHelpString, false, 0.0f, false, 0.0f, nullptr);
}

ConVar::ConVar(const char *pszName, const char *pszDefaultValue, int flags, const char *pszHelpString, bool bMin,
			   float fMin, bool bMax, float fMax)
{
	ConVar::Create(pszName, pszDefaultValue, flags, pszHelpString, bMin, fMin, bMax, fMax, nullptr);
}

ConVar::ConVar(const char *pszName, const char *pszDefaultValue, int flags, const char *pszHelpString,
			   FnChangeCallback callback)
{
	ConVar::Create(pszName, pszDefaultValue, flags, pszHelpString, false, 0.0f, false, 0.0f, callback);
}

ConVar::ConVar(const char *pszName, const char *pszDefaultValue, int flags, const char *pszHelpString, bool bMin,
			   float fMin, bool bMax, float fMax, FnChangeCallback callback)
{
	ConVar::Create(pszName, pszDefaultValue, flags, pszHelpString, bMin, fMin, bMax, fMax, callback);
}

ConVar::~ConVar()
{
	MemAlloc_Free(m_pszString);
	m_pszString = nullptr;
}

bool ConVar::IsCommand() const
{
	return false;
}

bool ConVar::IsFlagSet(int flags) const
{
	// The base version is named explicitly because Create points m_pParent at this object; an
	// unqualified call would come back here and recurse without end. The other forwarding getters
	// do the same.
	return m_pParent->ConCommandBase::IsFlagSet(flags);
}

void ConVar::AddFlags(int flags)
{
	m_pParent->ConCommandBase::AddFlags(flags);
}

const char *ConVar::GetName() const
{
	return m_pParent->ConCommandBase::GetName();
}

const char *ConVar::GetHelpText() const
{
	return m_pParent->ConCommandBase::GetHelpText();
}

bool ConVar::IsRegistered() const
{
	return m_pParent->ConCommandBase::IsRegistered();
}

const char *ConVar::GetString() const
{
	if (IsFlagSet(FCVAR_NEVER_AS_STRING))
		return "FCVAR_NEVER_AS_STRING";
	return m_pParent->m_pszString ? m_pParent->m_pszString : "";
}

bool ConVar::GetMin(float &flMin) const
{
	// The bound is written even when the result is false, so callers must check the result before
	// using it.
	flMin = m_pParent->m_flMinVal;
	return m_pParent->m_bHasMin;
}

bool ConVar::GetMax(float &flMax) const
{
	flMax = m_pParent->m_flMaxVal;
	return m_pParent->m_bHasMax;
}

void ConVar::Revert()
{
	// Takes the normal setter path, so the default is clamped like other input and the change
	// callback runs even if the text stays the same.
	m_pParent->SetValueString(m_pParent->m_pszDefaultValue);
}

void ConVar::InstallChangeCallback(FnChangeCallback callback)
{
	m_fnChangeCallback = callback;
	// The new callback runs at once, with the current text passed as the old value.
	if (m_fnChangeCallback)
		m_fnChangeCallback(this, GetString());
}

void ConVar::SetValueInt(int nValue)
{
	m_pParent->ApplyIntValue(nValue);
}

void ConVar::SetValueFloat(float flValue)
{
	m_pParent->ApplyFloatValue(flValue);
}

void ConVar::SetValueString(const char *pszValue)
{
	m_pParent->ApplyStringValue(pszValue);
}

void ConVar::ApplyStringValue(const char *pszValue)
{
	float flNewValue = static_cast<float>(atof(pszValue));
	char szClamped[FORMATTED_VALUE_SIZE];
	// Text is rewritten only when clamping changed the number. With a maximum of 10, "25" is
	// stored as "10.000000", while "007" keeps its spelling beside the value 7. Text that does not
	// start with a number parses as 0.
	if (ClampValue(flNewValue))
	{
		Q_snprintf(szClamped, sizeof(szClamped), "%f", flNewValue);
		pszValue = szClamped;
	}
	m_flValue = flNewValue;
	m_nValue = FloatToIntTruncated(flNewValue);
	if (!IsFlagSet(FCVAR_NEVER_AS_STRING))
		StoreString(pszValue);
}

void ConVar::ApplyFloatValue(float flValue)
{
	// The test precedes clamping: with a maximum of 10 already stored, setting 25 again passes it
	// and runs the callback again.
	if (flValue == m_flValue)
		return;
	ClampValue(flValue);
	m_flValue = flValue;
	m_nValue = FloatToIntTruncated(flValue);
	if (IsFlagSet(FCVAR_NEVER_AS_STRING))
		return;
	char szValue[FORMATTED_VALUE_SIZE];
	Q_snprintf(szValue, sizeof(szValue), "%f", flValue);
	StoreString(szValue);
}

void ConVar::ApplyIntValue(int nValue)
{
	if (nValue == m_nValue)
		return;
	float flValue = static_cast<float>(nValue);
	// The int is recomputed only after clamping, since a float cannot hold every int: 16777217
	// becomes 16777216.0f, yet m_nValue and the text keep 16777217.
	if (ClampValue(flValue))
		nValue = FloatToIntTruncated(flValue);
	m_flValue = flValue;
	m_nValue = nValue;
	if (IsFlagSet(FCVAR_NEVER_AS_STRING))
		return;
	char szValue[FORMATTED_VALUE_SIZE];
	Q_snprintf(szValue, sizeof(szValue), "%d", nValue);
	StoreString(szValue);
}

// Changes flValue in place and returns true only if it was outside a bound. Values equal to a
// bound pass, and so does NaN, for which both comparisons are false.
bool ConVar::ClampValue(float &flValue)
{
	if (m_bHasMin && flValue < m_flMinVal)
	{
		flValue = m_flMinVal;
		return true;
	}
	if (m_bHasMax && flValue > m_flMaxVal)
	{
		flValue = m_flMaxVal;
		return true;
	}
	return false;
}

void ConVar::StoreString(const char *pszValue)
{
	std::string oldValue;
	// The old text is copied before the buffer is overwritten or freed, and only when a callback
	// will need it.
	if (m_fnChangeCallback)
		oldValue = m_pszString ? m_pszString : "";

	const size_t length = strlen(pszValue) + 1;
	// m_nStringLength is the buffer's capacity with the terminator, and it never shrinks: "1"
	// starts with 2 bytes, "0.5" grows it to 4, and a later "1" reuses those 4. The variable's own
	// text always fits, so it is not freed here while being the source.
	if (length > m_nStringLength)
	{
		MemAlloc_Free(m_pszString);
		m_pszString = static_cast<char *>(MemAlloc_Alloc(length));
		m_nStringLength = length;
	}
	// The new text may be the current one (a variable set from its own value).
	memmove(m_pszString, pszValue, length);

	// Runs last, so the callback already reads the new value; the old text it receives lives only
	// until this call returns.
	if (m_fnChangeCallback)
		m_fnChangeCallback(this, oldValue.c_str());
}

void ConVar::Create(const char *pszName, const char *pszDefaultValue, int flags, const char *pszHelpString,
					bool bMin, float fMin, bool bMax, float fMax, FnChangeCallback callback)
{
	m_pParent = this;
	// Only the pointer is kept, so the caller's default text must outlive the variable; Revert
	// reads it again.
	m_pszDefaultValue = pszDefaultValue ? pszDefaultValue : "";
	m_nStringLength = strlen(m_pszDefaultValue) + 1;
	m_pszString = static_cast<char *>(MemAlloc_Alloc(m_nStringLength));
	memcpy(m_pszString, m_pszDefaultValue, m_nStringLength);
	m_bHasMin = bMin;
	m_flMinVal = fMin;
	m_bHasMax = bMax;
	m_flMaxVal = fMax;
	m_fnChangeCallback = callback;
	m_flValue = static_cast<float>(atof(m_pszString));
	m_nValue = FloatToIntTruncated(m_flValue);
	// Must come last: with an accessor installed this registers the variable at once, and getters
	// called then need m_pParent and the values in place.
	ConCommandBase::Create(pszName, pszHelpString, flags);
}
