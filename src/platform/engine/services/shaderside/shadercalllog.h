// CShaderCallLog: the calls a shader made into one of the material system's
// state objects, in order, each by its position in the interface with its
// arguments as text ("1, 1, null, 0, 0"): yes/no as "yes"/"no", numbers as
// printed by %g, names as they are, null pointers as "null", value lists in
// braces.
#pragma once

#include <string>
#include <vector>

struct ShaderStateCall_t
{
	int m_nPosition = 0;
	std::string m_strArgs;

	bool operator==(const ShaderStateCall_t &other) const = default;
};

// A list of values an argument points to.
struct ShaderFloats_t
{
	const float *m_pflValues;
	int m_nCount;
};
struct ShaderInts_t
{
	const int *m_pnValues;
	int m_nCount;
};

class CShaderCallLog
{
public:
	template <typename... Args> void Record(int nPosition, const Args &...args)
	{
		ShaderStateCall_t call;
		call.m_nPosition = nPosition;
		(AppendArg(call.m_strArgs, args), ...);
		m_Calls.push_back(std::move(call));
	}

	const std::vector<ShaderStateCall_t> &Calls() const { return m_Calls; }
	void Clear() { m_Calls.clear(); }

private:
	static void AppendArg(std::string &text, bool bValue);
	static void AppendArg(std::string &text, int nValue);
	static void AppendArg(std::string &text, unsigned int nValue);
	static void AppendArg(std::string &text, float flValue);
	static void AppendArg(std::string &text, const char *pszValue);
	static void AppendArg(std::string &text, ShaderFloats_t values);
	static void AppendArg(std::string &text, ShaderInts_t values);
	// Other pointers are given as value lists, never as yes/no.
	template <typename T> static void AppendArg(std::string &text, const T *pValue) = delete;

	std::vector<ShaderStateCall_t> m_Calls;
};
