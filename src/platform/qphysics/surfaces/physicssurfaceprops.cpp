/*
 * Keeps the table of surfaces, the sound names they refer to by index, and the world material
 * table that maps entries to surfaces. ParseSurfaceData reads a text block by block: ParseSurface
 * copies a starting set of values, ParseKey overwrites single members, and the result is added or
 * replaces the surface of that name. Surfaces are never removed and keep their index, so an index
 * once given stays valid. Surface 0 exists from construction on and is the fallback for several
 * lookups.
 */
#include "qphysics/surfaces/physicssurfaceprops.h"

#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
// Traces carry a surface's index in a short.
constexpr int MAX_SURFACES = std::numeric_limits<short>::max();
// AddString stops at 65535 strings, so the last index given is 65534 and fits an unsigned short.
constexpr size_t MAX_STRINGS = std::numeric_limits<unsigned short>::max();

// The values are matched to members by position, so they must follow the order in which
// surfaceprops_t declares its members.
constexpr surfaceprops_t DEFAULT_SURFACE_DATA = {
	2000.0f, 0.0f, 0.8f, 0.25f, 1.0f, 1.0f, 'C', false, 0, 0, 0.0f, 0.66f, 1.0f, 1.0f, 0.5f, 0.5f, 0.0f,
	0,		 0,	   0,	 0,		0,	  0,	0,	 0};

std::string Lowered(const char *pszText)
{
	std::string text = pszText ? pszText : "";
	// The cast matters because tolower is undefined for negative values, which a plain char above
	// 127 can have.
	for (char &c : text)
		c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
	return text;
}

// A finite number and nothing else.
bool ParseNumber(const char *pszText, float &flValue)
{
	char *pszEnd = nullptr;
	const float flRead = strtof(pszText, &pszEnd);
	// The whole text must be used up: "0.8x" stops at the x and fails, and empty text fails
	// because nothing was read. Infinity, written out or reached by overflow, is caught by the
	// last test.
	if (pszEnd == pszText || *pszEnd != '\0' || !std::isfinite(flRead))
		return false;
	flValue = flRead;
	return true;
}

// The float members the keys of the same names set.
struct FloatKey
{
	const char *m_pszName;
	float surfaceprops_t::*m_pMember;
};

const FloatKey s_FloatKeys[] = {
	{"density", &surfaceprops_t::m_flDensity},
	{"thickness", &surfaceprops_t::m_flThickness},
	{"friction", &surfaceprops_t::m_flFriction},
	{"elasticity", &surfaceprops_t::m_flElasticity},
	{"maxspeedfactor", &surfaceprops_t::m_flMaxSpeedFactor},
	{"jumpfactor", &surfaceprops_t::m_flJumpFactor},
	{"dampening", &surfaceprops_t::m_flDampening},
	{"reflectivity", &surfaceprops_t::m_flReflectivity},
	{"hardnessfactor", &surfaceprops_t::m_flHardnessFactor},
	{"roughnessfactor", &surfaceprops_t::m_flRoughnessFactor},
	{"roughthreshold", &surfaceprops_t::m_flRoughThreshold},
	{"hardthreshold", &surfaceprops_t::m_flHardThreshold},
	{"hardvelocitythreshold", &surfaceprops_t::m_flHardVelocityThreshold},
};

// The sound-name members the keys of the same names set.
struct SoundKey
{
	const char *m_pszName;
	unsigned short surfaceprops_t::*m_pMember;
};

const SoundKey s_SoundKeys[] = {
	{"stepleft", &surfaceprops_t::m_nStepLeft},
	{"stepright", &surfaceprops_t::m_nStepRight},
	{"softimpact", &surfaceprops_t::m_nSoftImpactSound},
	{"hardimpact", &surfaceprops_t::m_nHardImpactSound},
	{"smoothscrape", &surfaceprops_t::m_nSmoothScrapeSound},
	{"roughscrape", &surfaceprops_t::m_nRoughScrapeSound},
	{"bulletimpact", &surfaceprops_t::m_nBulletImpactSound},
	{"rolling", &surfaceprops_t::m_nRollingSound},
	{"break", &surfaceprops_t::m_nBreakSound},
	{"strain", &surfaceprops_t::m_nStrainSound},
};

template <typename Key, size_t N>
const Key *FindSurfaceKey(const Key (&keys)[N], const char *pszName)
{
	for (const Key &key : keys)
	{
		if (Q_stricmp(key.m_pszName, pszName) == 0)
			return &key;
	}
	return nullptr;
}
} // namespace

// The empty first string occupies index 0, so that no real sound name can get the index that means
// none.
CPhysicsSurfaceProps::CPhysicsSurfaceProps() : m_Strings{""}
{
	// Other methods read m_Surfaces[0] without a check, so this entry must exist before anything
	// else is done.
	m_Surfaces.push_back({"default", DEFAULT_SURFACE_DATA});
	m_Indices.emplace("default", 0);
}

int CPhysicsSurfaceProps::GetSurfaceIndex(const char *pszName) const
{
	if (!pszName)
		return -1;
	auto found = m_Indices.find(Lowered(pszName));
	return found == m_Indices.end() ? -1 : found->second;
}

const char *CPhysicsSurfaceProps::GetPropName(int nIndex) const
{
	return nIndex >= 0 && nIndex < SurfacePropCount() ? m_Surfaces[nIndex].m_Name.c_str() : nullptr;
}

void CPhysicsSurfaceProps::GetPhysicsProperties(int nIndex, float *pDensity, float *pThickness, float *pFriction,
												float *pElasticity) const
{
	// An index out of range reads surface 0 here, while GetSurfaceData answers it with null.
	const surfaceprops_t &surface = m_Surfaces[nIndex >= 0 && nIndex < SurfacePropCount() ? nIndex : 0].m_Data;
	if (pDensity)
		*pDensity = surface.m_flDensity;
	if (pThickness)
		*pThickness = surface.m_flThickness;
	if (pFriction)
		*pFriction = surface.m_flFriction;
	if (pElasticity)
		*pElasticity = surface.m_flElasticity;
}

const surfaceprops_t *CPhysicsSurfaceProps::GetSurfaceData(int nIndex) const
{
	// The pointer leads into the vector and may dangle once a later parse adds a surface; fetch it
	// again after parsing.
	return nIndex >= 0 && nIndex < SurfacePropCount() ? &m_Surfaces[nIndex].m_Data : nullptr;
}

const char *CPhysicsSurfaceProps::GetString(unsigned short nStringIndex) const
{
	return nStringIndex > 0 && nStringIndex < m_Strings.size() ? m_Strings[nStringIndex].c_str() : nullptr;
}

void CPhysicsSurfaceProps::SetWorldMaterialTable(const int *pTable, int count)
{
	// Clearing first makes entries past the given count fall to surface 0 rather than keep the
	// previous table's values. A null table clears everything.
	m_WorldMaterials.fill(0);
	const int taken = pTable ? std::clamp(count, 0, PHYS_MATERIAL_TABLE_SIZE) : 0;
	std::copy(pTable, pTable + taken, m_WorldMaterials.begin());
}

void CPhysicsSurfaceProps::GetWorldMaterialTable(int *pTable, int count) const
{
	// Entries of the caller's array beyond the table's size are left as they were.
	const int given = pTable ? std::clamp(count, 0, PHYS_MATERIAL_TABLE_SIZE) : 0;
	std::copy(m_WorldMaterials.begin(), m_WorldMaterials.begin() + given, pTable);
}

int CPhysicsSurfaceProps::WorldMaterialSurface(int entry) const
{
	if (entry < 0 || entry >= PHYS_MATERIAL_TABLE_SIZE)
		return 0;
	const int surface = m_WorldMaterials[static_cast<size_t>(entry)];
	// Values are stored unchecked and tested at each lookup, so the table may be set before its
	// surfaces are parsed. With 10 surfaces an entry holding 12 gives 0, and gives 12 once there
	// are 13.
	return surface >= 0 && surface < SurfacePropCount() ? surface : 0;
}

int CPhysicsSurfaceProps::ParseSurfaceData(const char *pszFileName, const char *pszText)
{
	if (!pszText)
		return 0;
	const char *pszSource = pszFileName ? pszFileName : "surface properties";
	KeyValues *pRoot = new KeyValues("surfaces");
	int nRead = 0;
	if (pRoot->LoadFromBuffer(pszSource, pszText))
	{
		// The root is itself the first surface block and the others are its siblings, so the walk
		// starts at the root and not at its children.
		for (KeyValues *pBlock = pRoot; pBlock; pBlock = pBlock->GetNextKey())
			nRead += ParseSurface(pszSource, pBlock) ? 1 : 0;
	}
	pRoot->Destroy();
	// Replaced surfaces count as well as new ones.
	return nRead;
}

bool CPhysicsSurfaceProps::ParseSurface(const char *pszFileName, KeyValues *pBlock)
{
	const char *pszName = pBlock->GetName();
	const int nExisting = GetSurfaceIndex(pszName);
	// Only new names need room; a known surface can still be replaced when the table is full.
	if (nExisting < 0 && SurfacePropCount() >= MAX_SURFACES)
	{
		Warning("%s: surface \"%s\" does not fit, the table holds %d surfaces\n", pszFileName, pszName, MAX_SURFACES);
		return false;
	}
	// These are the current values of surface 0, so a block that redefines "default" changes the
	// start of the blocks after it.
	surfaceprops_t data = m_Surfaces[0].m_Data;
	if (KeyValues *pBase = pBlock->FindKey("base"))
	{
		// The base must have been parsed already, and its values are copied: later changes to it
		// do not reach this surface. A redefined surface that names itself as base keeps its old
		// values where no key is given.
		const int nBase = GetSurfaceIndex(pBase->GetString());
		if (nBase < 0)
			Warning("%s: surface \"%s\" has the unknown base \"%s\"; it starts from \"default\"\n", pszFileName,
					pszName, pBase->GetString());
		else
			data = m_Surfaces[nBase].m_Data;
	}
	for (KeyValues *pKey = pBlock->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
		ParseKey(pszFileName, pszName, pKey, data);
	if (nExisting >= 0)
	{
		// The data is replaced whole, not merged: a key the new block omits takes the base's
		// value. Index and spelling of the name stay.
		m_Surfaces[nExisting].m_Data = data;
		return true;
	}
	// The count before the push is the new surface's index, so this line must come before
	// push_back.
	m_Indices.emplace(Lowered(pszName), SurfacePropCount());
	m_Surfaces.push_back({pszName, data});
	return true;
}

void CPhysicsSurfaceProps::ParseKey(const char *pszFileName, const char *pszSurface, KeyValues *pKey,
									surfaceprops_t &data)
{
	const char *pszKey = pKey->GetName();
	if (pKey->GetValueType() == KeyValues::TYPE_NONE)
	{
		Warning("%s: surface \"%s\": key \"%s\" holds a block, not a value; ignored\n", pszFileName, pszSurface,
				pszKey);
		return;
	}
	const char *pszValue = pKey->GetString();
	bool bGood = true;
	bool bKnown = true;
	float flValue = 0.0f;
	const FloatKey *pFloatKey = FindSurfaceKey(s_FloatKeys, pszKey);
	// A sound key with an empty value stores index 0, which removes a sound inherited from the
	// base.
	const SoundKey *pSoundKey = FindSurfaceKey(s_SoundKeys, pszKey);
	if (pFloatKey)
	{
		// A negative number parses but is refused; the member then keeps its inherited value.
		bGood = ParseNumber(pszValue, flValue) && flValue >= 0.0f;
		if (bGood)
			data.*(pFloatKey->m_pMember) = flValue;
	}
	else if (Q_stricmp(pszKey, "base") == 0)
	{
		// Read before the other keys.
	}
	else if (Q_stricmp(pszKey, "gamematerial") == 0)
	{
		// The second character is read only when the first is not the terminator, so empty text is
		// not read past its end.
		bGood = pszValue[0] != '\0' && pszValue[1] == '\0';
		if (bGood)
			data.m_nGameMaterial = static_cast<unsigned char>(pszValue[0]);
	}
	else if (Q_stricmp(pszKey, "climbable") == 0)
	{
		bGood = (pszValue[0] == '0' || pszValue[0] == '1') && pszValue[1] == '\0';
		if (bGood)
			data.m_bClimbable = pszValue[0] == '1';
	}
	else if (pSoundKey)
		data.*(pSoundKey->m_pMember) = AddString(pszValue);
	else
		bKnown = false;

	if (!bKnown)
		Warning("%s: surface \"%s\": unknown key \"%s\"; ignored\n", pszFileName, pszSurface, pszKey);
	else if (!bGood)
		Warning("%s: surface \"%s\": \"%s\" is no value for \"%s\"; ignored\n", pszFileName, pszSurface, pszValue,
				pszKey);
}

unsigned short CPhysicsSurfaceProps::AddString(const std::string &text)
{
	if (text.empty())
		return 0;
	// Surfaces naming the same sound share one index. Unlike surface names, the text is compared
	// with its case.
	auto found = m_StringIndices.find(text);
	if (found != m_StringIndices.end())
		return found->second;
	if (m_Strings.size() >= MAX_STRINGS)
	{
		Warning("Surface properties: no room for the sound name \"%s\"\n", text.c_str());
		return 0;
	}
	const auto index = static_cast<unsigned short>(m_Strings.size());
	m_Strings.push_back(text);
	m_StringIndices.emplace(text, index);
	return index;
}
