// CPhysicsSurfaceProps: the physics module's "QPhysicsSurfaceProps001". The table starts
// with the one surface every level has, "default" (index 0); the game hands it
// its surface property files at start-up (ParseSurfaceData).
//
// A file is key-value text, one block per surface:
//
//	"ladder"
//	{
//		"base"           "default"   // start from another surface's values
//		"density"        "2000"      // kg/m^3
//		"thickness"      "0"         // 0: solid
//		"friction"       "0.8"
//		"elasticity"     "0.25"
//		"maxspeedfactor" "1"         // times a player's top speed on it
//		"jumpfactor"     "1"         // times a player's jump speed from it
//		"gamematerial"   "L"         // one character
//		"climbable"      "1"         // 0 or 1
//		"stepleft"       "Ladder.StepLeft"
//		"stepright"      "Ladder.StepRight"
//		"dampening"      "0"         // share of speed lost per second
//		"reflectivity"   "0.66"      // how much sound it reflects
//		"hardnessfactor" "1"         // how hard it sounds to what hits it
//		"roughnessfactor" "1"        // how rough it sounds to what scrapes it
//		"hardthreshold"  "0.5"       // a hitter at least this hard sounds hard
//		"roughthreshold" "0.5"       // a scraper at least this rough sounds rough
//		"hardvelocitythreshold" "0"  // below this speed an impact sounds soft
//		"softimpact"     "Ladder.ImpactSoft"   // and likewise "hardimpact",
//		                 // "smoothscrape", "roughscrape", "bulletimpact",
//		                 // "rolling", "break" and "strain": sound names
//	}
//
// A surface without "base" starts from "default". The key-value reader is
// lenient: what it cannot read it reports as developer messages and skips.
//
// The game also hands it the running level's world material table, through
// which the pieces of collision models name the surfaces of their faces.
#pragma once

#include "interfaces/iqphysicskeys.h"
#include "interfaces/iqphysicssurfaceprops.h"

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

class KeyValues;

class CPhysicsSurfaceProps : public IQPhysicsSurfaceProps
{
public:
	CPhysicsSurfaceProps();

	int SurfacePropCount() const override { return static_cast<int>(m_Surfaces.size()); }
	int GetSurfaceIndex(const char *pszName) const override;
	const char *GetPropName(int nIndex) const override;
	void GetPhysicsProperties(int nIndex, float *pDensity, float *pThickness, float *pFriction,
							  float *pElasticity) const override;
	int ParseSurfaceData(const char *pszFileName, const char *pszText) override;
	const surfaceprops_t *GetSurfaceData(int nIndex) const override;
	const char *GetString(unsigned short nStringIndex) const override;
	void SetWorldMaterialTable(const int *pTable, int count) override;
	void GetWorldMaterialTable(int *pTable, int count) const override;

	// The surface an entry of the world material table stands for: 0 for an
	// entry out of the table or one naming no surface of this table.
	int WorldMaterialSurface(int entry) const;

private:
	struct Surface
	{
		std::string m_Name;
		surfaceprops_t m_Data;
	};

	// Reads one surface block; false, with one line, when the table is full.
	bool ParseSurface(const char *pszFileName, KeyValues *pBlock);
	// Sets one key of a surface; one line for an unknown key or a bad value.
	void ParseKey(const char *pszFileName, const char *pszSurface, KeyValues *pKey, surfaceprops_t &data);
	// The index of a string of the table, added when new; 0 when the table is full.
	unsigned short AddString(const std::string &text);

	std::vector<Surface> m_Surfaces;
	// Surface indices by lower-case name.
	std::unordered_map<std::string, int> m_Indices;
	// Index 0 is no string.
	std::vector<std::string> m_Strings;
	std::unordered_map<std::string, unsigned short> m_StringIndices;
	std::array<int, PHYS_MATERIAL_TABLE_SIZE> m_WorldMaterials{};
};
