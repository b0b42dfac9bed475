/*
 * Turns the arguments of a recorded call into one line of text. Record picks an AppendArg overload
 * for each argument, from left to right; each overload adds the separator through StartArg and
 * then its value, so the growing text is the only state they share.
 */
#include "engine/services/shaderside/shadercalllog.h"

#include <cstdio>

namespace
{
void StartArg(std::string &text)
{
	if (!text.empty())
		text += ", ";
}

std::string Number(float flValue)
{
	char buffer[32];
	// Six significant digits are kept: 0.1f prints as 0.1 and 1234567 as 1.23457e+06, so close
	// values can give the same text.
	std::snprintf(buffer, sizeof(buffer), "%g", static_cast<double>(flValue));
	return buffer;
}

template <typename T> void AppendList(std::string &text, const T *pValues, int nCount)
{
	// Null and empty lists stay distinct: a null pointer gives null whatever the count, a count of
	// 0 gives {}.
	if (!pValues)
	{
		text += "null";
		return;
	}
	text += "{";
	for (int i = 0; i < nCount; ++i)
		text += (i ? " " : "") + Number(static_cast<float>(pValues[i]));
	text += "}";
}
} // namespace

void CShaderCallLog::AppendArg(std::string &text, bool bValue)
{
	StartArg(text);
	text += bValue ? "yes" : "no";
}

void CShaderCallLog::AppendArg(std::string &text, int nValue)
{
	StartArg(text);
	text += std::to_string(nValue);
}

void CShaderCallLog::AppendArg(std::string &text, unsigned int nValue)
{
	StartArg(text);
	text += std::to_string(nValue);
}

void CShaderCallLog::AppendArg(std::string &text, float flValue)
{
	StartArg(text);
	text += Number(flValue);
}

void CShaderCallLog::AppendArg(std::string &text, const char *pszValue)
{
	StartArg(text);
	text += pszValue ? pszValue : "null";
}

void CShaderCallLog::AppendArg(std::string &text, ShaderFloats_t values)
{
	StartArg(text);
	AppendList(text, values.m_pflValues, values.m_nCount);
}

void CShaderCallLog::AppendArg(std::string &text, ShaderInts_t values)
{
	StartArg(text);
	AppendList(text, values.m_pnValues, values.m_nCount);
}
